#pragma once
#include "core/common/Setting.h"
#include <functional>
#include <vector>

namespace korvex {

// One save of a form: its keys, all of one settings file, written in one replacement
// of the file, and what memory (Environment) takes from them applied only once the
// file holds them. A failed write (SettingsError) changes neither.
//
//     FormSave()
//         .set(settings::CurrencyUnit(), unit)
//         .keep(settings::CO2Conversion(), factor, Environment.Co2Factor)
//         .then([=] { Environment.CurrencySign = CurrencySymbol(unit); })
//         .save();
class FormSave {
public:
    template <typename T>
    FormSave& set(const Setting<T>& setting, const std::type_identity_t<T>& value)
    {
        m_write.set(setting, value);
        return *this;
    }
    // Sets the key, and once the file holds it, memory takes the value as the file gives
    // it back (Setting::asStored: a text without blanks around it), so the two agree.
    template <typename T>
    FormSave& keep(const Setting<T>& setting, const std::type_identity_t<T>& value, T& memory)
    {
        set(setting, value);
        return then([&memory, stored = setting.asStored(value)] { memory = stored; });
    }
    // Runs after the write succeeded, in the order given.
    FormSave& then(std::function<void()> apply)
    {
        m_apply.push_back(std::move(apply));
        return *this;
    }
    void save() const
    {
        m_write.save();
        for (const auto& apply : m_apply)
            apply();
    }

private:
    SettingsWrite m_write;
    std::vector<std::function<void()>> m_apply;
};

} // namespace korvex
