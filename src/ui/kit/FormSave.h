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
//         .set(settings::CO2Conversion(), factor)
//         .then([=] { Environment.Co2Factor = factor; })
//         .save();
class FormSave {
public:
    template <typename T>
    FormSave& set(const Setting<T>& setting, const std::type_identity_t<T>& value)
    {
        m_write.set(setting, value);
        return *this;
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
