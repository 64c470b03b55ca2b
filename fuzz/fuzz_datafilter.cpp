// The filter parser and evaluator on arbitrary text: it either rejects the text with
// EDatabaseError or filters a small dataset of every value kind. Seeds: tests/fixtures/datafilter.
#include "platform/dataset.h"

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <cstdint>

using namespace zv;

namespace {

// Builds the dataset once, on the first call, and every input after that filters the same one.
TMemDataSet &Rows() {
    static TMemDataSet *DataSet = [] {
        auto *D = new TMemDataSet;
        D->AddField(QStringLiteral("name"), ftString, 20);
        D->AddField(QStringLiteral("qty"), ftInteger);
        D->AddField(QStringLiteral("price"), ftFloat);
        D->AddField(QStringLiteral("code"), ftString, 5);
        D->AddField(QStringLiteral("Full Name"), ftString, 40);
        D->AddField(QStringLiteral("day"), ftDate);
        D->AddField(QStringLiteral("at"), ftDateTime);
        D->AddField(QStringLiteral("clock"), ftTime);
        D->AppendRecord({QStringLiteral("apple"), 10, 1.5, QStringLiteral("A*"),
                         QStringLiteral("O'Brien"), QDate(2024, 1, 5),
                         QDateTime(QDate(2024, 1, 5), QTime(10, 30)), QTime(8, 0)});
        // The second record mixes nulls, an extreme float, pattern characters and an empty string.
        // The third is built from an empty list.
        D->AppendRecord({QStringLiteral("10"), QVariant(), -1e300, QStringLiteral("_x%"), QString(),
                         QVariant(), QVariant(), QTime(23, 59, 59)});
        D->AppendRecord({});
        D->Open();
        return D;
    }();
    return *DataSet;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
    const QString Text =
        QString::fromUtf8(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size));
    TMemDataSet &DataSet = Rows();
    // The shared dataset may still be filtered from the previous input, so filtering is turned off
    // before the new filter text is set.
    DataSet.SetFiltered(false);
    try {
        DataSet.SetFilter(Text);
        DataSet.SetFiltered(true);
    } catch (const EDatabaseError &) {
        return 0;
    }
    // A filter can only drop rows, so with three stored rows a count above three traps.
    if (DataSet.RecordCount() > DataSet.StoredRowCount())
        __builtin_trap();
    // Reading field 0 on each visible row makes the filter reach every record it lets through.
    for (DataSet.First(); !DataSet.Eof(); DataSet.Next())
        DataSet.Fields(0).Value();
    return 0;
}
