// The XML forms of the ".dbs" benchmark's model (N tables of 20 fields): writing the writer's
// form and reading the reader's dialect, against SaveToStrings and LoadFromStrings of the same
// model (the baselines). Three sizes show how the cost grows.
#include "benchdata.h"
#include "datamodel/DMXmlFormat.h"
#include "platform/strutils.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace zv;

namespace {

// The reader's names for the writer's: upper case, except the operators' attributes, "types",
// and the settings and custom information children; "Entity" is "GROUP", "tables" is "TABLE",
// and a constant operand is "E".
QString DialectElement(const QString &Name, const QString &Parent) {
    // Each rule is checked in turn, and the first match wins. "Types" becomes "types" under any
    // parent. "Entity" becomes "GROUP" before the parent is looked at, so an Entity under DBParams
    // still becomes GROUP. Other children of DBParams or CustomInfo keep their written names.
    // Everything else is upper-cased: "Table" becomes "TABLE".
    if (Name == QLatin1String("Types"))
        return QStringLiteral("types");
    if (Name == QLatin1String("Entity"))
        return QStringLiteral("GROUP");
    if (Parent == QLatin1String("DBParams") || Parent == QLatin1String("CustomInfo"))
        return Name;
    return Name.toUpper();
}

QStringList DialectOf(const QStringList &Written) {
    // The lines are joined with CRLF so the reader parses them as one document. Text inside an
    // element keeps those line breaks.
    QXmlStreamReader In(Written.join(QLatin1String("\r\n")));
    QString Text;
    QXmlStreamWriter Out(&Text);
    Out.setAutoFormatting(true);
    // Open holds the written names, not the dialect names, so DialectElement compares a parent
    // against "DBParams" rather than "DBPARAMS". A name is pushed only after its start element is
    // written, so an element is never taken as its own parent.
    QStringList Open;
    while (!In.atEnd()) {
        switch (In.readNext()) {
        case QXmlStreamReader::StartDocument:
            Out.writeStartDocument(QStringLiteral("1.0"));
            break;
        case QXmlStreamReader::StartElement: {
            const QString Name = In.name().toString();
            Out.writeStartElement(DialectElement(Name, Open.isEmpty() ? QString() : Open.last()));
            Open << Name;
            for (const QXmlStreamAttribute &Attribute : In.attributes()) {
                const QString AttributeName = Attribute.name().toString();
                QString Value = Attribute.value().toString();
                // Operator attributes keep both their name and their value exactly as written.
                // They skip the letter swap and the upper-casing below.
                if (Name == QLatin1String("Operator")) {
                    Out.writeAttribute(AttributeName, Value);
                    continue;
                }
                // QString::replace swaps every upper-case C in the value, not just the first.
                if (Name == QLatin1String("Condition") && AttributeName == QLatin1String("type"))
                    Value.replace(u'C', u'E');
                // Only "tables" is renamed; every other attribute name is upper-cased, and its
                // value is copied as it stands.
                Out.writeAttribute(AttributeName == QLatin1String("tables")
                                       ? QStringLiteral("TABLE")
                                       : AttributeName.toUpper(),
                                   Value);
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            Open.removeLast();
            Out.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            // CDATA stays CDATA. Whitespace-only text between elements is dropped because
            // auto-formatting writes its own indentation, and keeping both would double it.
            if (In.isCDATA())
                Out.writeCDATA(In.text().toString());
            else if (!In.isWhitespace())
                Out.writeCharacters(In.text().toString());
            break;
        case QXmlStreamReader::EndDocument:
            Out.writeEndDocument();
            break;
        default:
            break;
        }
    }
    // atEnd() also turns true on a parse error, so the error is checked after the loop. A
    // malformed document then throws instead of yielding a truncated dialect.
    if (In.hasError())
        throw std::runtime_error(In.errorString().toStdString());
    return SplitListText(Text);
}

// The model with its text, its written XML and that XML in the reader's dialect.
struct TBenchModel {
    // The database info is attached before the model is built. Text and Xml are saved from the
    // same model, and Dialect is derived from Xml, so each load benchmark reads exactly what the
    // matching save produced.
    explicit TBenchModel(int TableCount) {
        Model.SetDatabaseInfo(&Info);
        BuildBenchModel(Model, TableCount);
        Model.SaveToStrings(Text);
        SaveDMToXml(Model, Xml);
        Dialect = DialectOf(Xml);
    }

    TOfflineDBInfo Info;
    TYDBStructure Model;
    QStringList Text;
    QStringList Xml;
    QStringList Dialect;
};

const TBenchModel &ModelOf(int TableCount) {
    // One model per table count, built on first request and kept for the rest of the run. All four
    // benchmarks of a size share it, and it is built before any timed loop starts.
    static std::map<int, std::unique_ptr<TBenchModel>> Models;
    auto &Slot = Models[TableCount];
    if (!Slot)
        Slot = std::make_unique<TBenchModel>(TableCount);
    return *Slot;
}

void BM_SaveToStrings(benchmark::State &State) {
    const TBenchModel &Bench = ModelOf(static_cast<int>(State.range(0)));
    QStringList Lines;
    for (auto _ : State)
        Bench.Model.SaveToStrings(Lines);
    State.SetComplexityN(State.range(0));
}

void BM_SaveDMToXml(benchmark::State &State) {
    const TBenchModel &Bench = ModelOf(static_cast<int>(State.range(0)));
    QStringList Lines;
    for (auto _ : State)
        SaveDMToXml(Bench.Model, Lines);
    State.SetComplexityN(State.range(0));
}

void BM_LoadFromStrings(benchmark::State &State) {
    const TBenchModel &Bench = ModelOf(static_cast<int>(State.range(0)));
    // Each load benchmark has its own target model, loaded again in every iteration.
    TOfflineDBInfo Info;
    TYDBStructure Model;
    Model.SetDatabaseInfo(&Info);
    for (auto _ : State)
        Model.LoadFromStrings(Bench.Text);
    State.SetComplexityN(State.range(0));
}

void BM_LoadDMFromXml(benchmark::State &State) {
    const TBenchModel &Bench = ModelOf(static_cast<int>(State.range(0)));
    TOfflineDBInfo Info;
    TYDBStructure Model;
    Model.SetDatabaseInfo(&Info);
    for (auto _ : State)
        LoadDMFromXml(Model, Bench.Dialect);
    // The loaded field count must match the source's. A dialect that the reader only partly
    // understands would otherwise report a misleadingly short time.
    if (Model.Fields()->Count() != Bench.Model.Fields()->Count())
        State.SkipWithError("the dialect did not read the whole model");
    State.SetComplexityN(State.range(0));
}

// Three model sizes, so the growth shows.
void ModelSizes(benchmark::internal::Benchmark *B) {
    // Complexity(oN) fits the timings against the table count that each benchmark passes to
    // SetComplexityN.
    B->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

BENCHMARK(BM_SaveToStrings)->Apply(ModelSizes);
BENCHMARK(BM_SaveDMToXml)->Apply(ModelSizes);
BENCHMARK(BM_LoadFromStrings)->Apply(ModelSizes);
BENCHMARK(BM_LoadDMFromXml)->Apply(ModelSizes);

} // namespace

int main(int argc, char **argv) {
    return RunBenchmarks(argc, argv);
}
