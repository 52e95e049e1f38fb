#pragma once
#include <QString>
#include <QStringList>

namespace korvex {

// The fixed-position record layouts of the measurement replies.
enum class RecordLayout {
    Sample,       // DEMAND, READING, TEMPERATURE: MM/DD/YYYY hh:nn:ss,number
    MinuteSample, // MINDEMAND, MINREADING: as Sample, seconds become 00
    Hour,         // HREADING: MM/DD/YYYY hh:nn,number
    Day,          // DREADING: MM/DD/YYYY,number
    Month,        // MREADING: MM/YYYY,number
    Year,         // YREADING: YYYY,number
};

struct DecodedRecord {
    QString time;   // "yyyy-MM-dd hh:mm:ss"
    QString number; // the number's text as received
};

// Cuts a record into its time text and number text. A record too short to hold its
// date fields decodes to empty texts; one that ends before its number gives an empty
// number. The time is formed from the digits as they stand (the receiver checks it
// when converting).
DecodedRecord DecodeRecord(RecordLayout layout, const QString& record);

// The records of a measurement reply's values: value 1 is the count N, values
// 2 … N+1 the records, read only as far as present. A count that is not a decimal
// number, or is not positive, gives none.
QStringList RecordValues(const QStringList& values);

} // namespace korvex
