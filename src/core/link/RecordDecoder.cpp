#include "core/link/RecordDecoder.h"

using namespace Qt::Literals::StringLiterals;

namespace korvex {

namespace {

// Characters from a 1-based position; the caller has checked the record is long enough.
QString At(const QString& record, qsizetype position, qsizetype length)
{
    return record.mid(position - 1, length);
}

QString TimeText(const QString& year, const QString& month, const QString& day, const QString& hour,
                 const QString& minute, const QString& second)
{
    return year + u'-' + month + u'-' + day + u' ' + hour + u':' + minute + u':' + second;
}

struct Layout {
    qsizetype dateLength; // the record must reach this far to hold its date fields
    qsizetype numberFrom; // 1-based
};

Layout LayoutOf(RecordLayout layout)
{
    switch (layout) {
    case RecordLayout::Sample:
        return {19, 21};
    case RecordLayout::MinuteSample:
        return {16, 21};
    case RecordLayout::Hour:
        return {16, 18};
    case RecordLayout::Day:
        return {10, 12};
    case RecordLayout::Month:
        return {7, 9};
    case RecordLayout::Year:
        return {4, 6};
    }
    return {0, 1};
}

} // namespace

DecodedRecord DecodeRecord(RecordLayout layout, const QString& record)
{
    const Layout shape = LayoutOf(layout);
    DecodedRecord decoded;
    if (record.size() < shape.dateLength)
        return decoded;
    const QString zero = u"00"_s;
    switch (layout) {
    case RecordLayout::Sample:
        decoded.time = TimeText(At(record, 7, 4), At(record, 1, 2), At(record, 4, 2), At(record, 12, 2),
                                At(record, 15, 2), At(record, 18, 2));
        break;
    case RecordLayout::MinuteSample:
    case RecordLayout::Hour:
        decoded.time =
            TimeText(At(record, 7, 4), At(record, 1, 2), At(record, 4, 2), At(record, 12, 2), At(record, 15, 2), zero);
        break;
    case RecordLayout::Day:
        decoded.time = TimeText(At(record, 7, 4), At(record, 1, 2), At(record, 4, 2), zero, zero, zero);
        break;
    case RecordLayout::Month:
        decoded.time = TimeText(At(record, 4, 4), At(record, 1, 2), u"01"_s, zero, zero, zero);
        break;
    case RecordLayout::Year:
        decoded.time = TimeText(At(record, 1, 4), u"01"_s, u"01"_s, zero, zero, zero);
        break;
    }
    decoded.number = record.mid(shape.numberFrom - 1);
    return decoded;
}

QStringList RecordValues(const QStringList& values)
{
    if (values.isEmpty())
        return {};
    bool ok = false;
    const qlonglong count = values.first().toLongLong(&ok);
    if (!ok || count <= 0)
        return {};
    const qsizetype present = std::min<qlonglong>(count, values.size() - 1);
    return values.mid(1, present);
}

} // namespace korvex
