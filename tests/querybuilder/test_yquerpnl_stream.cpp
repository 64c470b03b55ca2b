// The panel's form-stream properties: the panel read back whole, "RFields" and the legacy
// "Options".
#include "common/querystore.h"
#include "queryfixture.h"
#include "sqlfixture.h"
#include "testutil.h"

#include "platform/componentstream.h"
#include "querybuilder/yquerpnl.h"

#include <QScopeGuard>
#include <QWidget>

using namespace zv;

namespace {

// A panel's result fields go into the stream as "RFields" text, but they only become fields
// against a model. A copy read with no model therefore starts empty and fills once SetDbStruct is
// called, while a panel given its model before the read gets them during the read.
TEST(PanelStream, ResultFieldsWaitForTheModel) {
    TQueryModel M;
    TYQueryPanel Panel;
    Panel.SetName(QStringLiteral("QueryPanel1"));
    Panel.SetDbStruct(&M.Model);
    Panel.QResult()->RFields()->AddBySQLExpr(QString(), QStringLiteral("t.name"), stAscending, 1);
    const QString Text = WriteComponentText(Panel);
    EXPECT_EQ(Text.contains(QStringLiteral("RFields")), true) << Text.toStdString();
    TYQueryPanel Copy;
    ReadComponentText(Copy, Text);
    // No model yet, so the streamed fields are held back rather than built.
    EXPECT_EQ(Copy.QResult()->RFields()->Count(), 0);
    Copy.SetDbStruct(&M.Model);
    ASSERT_EQ(Copy.QResult()->RFields()->Count(), 1);
    EXPECT_EQ(Copy.QResult()->RFields()->RField(0)->SQLExpr(), QStringLiteral("t.name"));
    // Same text, opposite order: model first, then the read.
    TYQueryPanel Bound;
    Bound.SetDbStruct(&M.Model);
    ReadComponentText(Bound, Text);
    EXPECT_EQ(Bound.QResult()->RFields()->Count(), 1);
}

TEST(PanelStream, LegacyOptions) {
    TYQueryPanel Panel;
    Panel.SetName(QStringLiteral("QueryPanel1"));
    // Only the first line of the written text, the object header, is kept, so each test text is
    // that header, one Options line and end.
    const QString Head = WriteComponentText(Panel).section(u'\n', 0, 0) + u'\n';
    const auto Read = [&](const char *Options) {
        // A fresh panel for each read, so no setting carries over from an earlier case.
        auto Old = std::make_unique<TYQueryPanel>();
        ReadComponentText(*Old, Head + QStringLiteral("  Options = ") + QLatin1String(Options) +
                                    QStringLiteral("\nend\n"));
        return Old;
    };
    // The set mixes a syntax flag, a look flag, a SQL flag and the unknown poNoSuch; the read
    // still goes through and each known flag lands on its own property.
    auto Oracle =
        Read("[poNewJoinsStyle, poOracleJoins, poFlatButtons, poSelectDistinct, poNoSuch]");
    EXPECT_EQ(Oracle->SQLSyntax(), ssOracle);
    EXPECT_EQ(Oracle->Appearance()->Options().Contains(aoFlatButtons), true);
    EXPECT_EQ(Oracle->SQLOptions().Contains(soSelectDistinct), true);
    // Without poOracleJoins, poNewJoinsStyle gives ssSQL2; with no flags at all the syntax is
    // ssSQL1.
    EXPECT_EQ(Read("[poNewJoinsStyle, poAsciiRFields]")->SQLSyntax(), ssSQL2);
    EXPECT_EQ(Read("[]")->SQLSyntax(), ssSQL1);
    EXPECT_ANY_THROW(Read("5"));
}

// Read back on the same form, a panel finds its model and its query store by name and builds
// the same statement in the same syntax with the same options.
TEST(PanelStream, APanelReadBackBuildsTheSameSQL) {
    QWidget Form;
    TShopModel M;
    // The model belongs to M, so it is put on the form only for the name lookup, and the guard
    // takes it off again when the test ends.
    M.Model.setParent(&Form);
    const auto Detach = qScopeGuard([&] { M.Model.setParent(nullptr); });
    M.Model.SetName(QStringLiteral("Shop"));
    QStringList Log;
    auto *Base = new TMemStore(Log);
    Base->setParent(&Form);
    Base->SetName(QStringLiteral("Queries"));
    auto *Panel = new TYQueryPanel(&Form);
    Panel->SetName(QStringLiteral("QueryPanel1"));
    Panel->SetDbStruct(&M.Model);
    Panel->SetQueryBase(Base);
    Panel->SetMainTableName(QStringLiteral("Customers"));
    // This replaces the default options, so the stream shows only soQuoteAliases.
    Panel->SetSQLOptions({soQuoteAliases});
    Panel->SetSQLSyntax(ssOracle);
    Panel->QResult()->RFields()->Add(QStringLiteral("@1"), {M.CustName}, QStringLiteral("Name"));
    Panel->QResult()->RFields()->Add(QStringLiteral("@1"), {M.Amount}, QStringLiteral("Amount"));
    Panel->SetActive(true);
    Panel->AddSimpleCond(Panel->Root(), M.City, M.Model.OperatorByName("Equal"), "Rome", {});
    const QString Text = WriteComponentText(*Panel);
    for (const char *Line : {"  DbStruct = Shop\n", "  QueryBase = Queries\n",
                             "  SQLOptions = [soQuoteAliases]\n", "  SQLSyntax = ssOracle\n"})
        EXPECT_EQ(Text.contains(QLatin1String(Line)), true) << Line << Text.toStdString();
    // Read onto the same form, so the names Shop and Queries resolve to the same objects.
    auto *Copy = new TYQueryPanel(&Form);
    ReadComponentText(*Copy, Text);
    EXPECT_EQ(Copy->DbStruct(), &M.Model);
    EXPECT_EQ(Copy->QueryBase(), Base);
    EXPECT_EQ(Copy->SQLSyntax(), ssOracle);
    EXPECT_EQ(Copy->SQLOptions(), TSQLOptions{soQuoteAliases});
    // The conditions travel in the stored form, not in the component stream.
    QStringList Query;
    Panel->SaveToStrings(Query);
    Copy->SetActive(true);
    Copy->LoadFromStrings(Query);
    Panel->BuildQuery();
    Copy->BuildQuery();
    EXPECT_EQ(Copy->QResult()->SQL(), Panel->QResult()->SQL());
    // (+) is Oracle's outer-join mark, so this shows the copy kept ssOracle when building.
    EXPECT_EQ(Copy->QResult()->SQL().join(u' ').contains(QStringLiteral("(+)")), true)
        << Copy->QResult()->SQL().join(u'\n').toStdString();
}

// The SQL settings are always written; references only with a name, the model not for an
// ActiveX panel.
TEST(PanelStream, WhatIsWritten) {
    TShopModel M;
    M.Model.SetName(QStringLiteral("Shop"));
    TYQueryPanel Panel;
    Panel.SetName(QStringLiteral("QueryPanel1"));
    // A panel as made still writes its SQL options and syntax, but no DbStruct.
    QString Text = WriteComponentText(Panel);
    EXPECT_EQ(Text.contains(QStringLiteral("  SQLOptions = [soASCIIRFields, soSelectDistinct]\n")),
              true)
        << Text.toStdString();
    EXPECT_EQ(Text.contains(QStringLiteral("  SQLSyntax = ssSQL2\n")), true);
    EXPECT_EQ(Text.contains(QStringLiteral("DbStruct")), false);
    Panel.SetDbStruct(&M.Model);
    EXPECT_EQ(WriteComponentText(Panel).contains(QStringLiteral("  DbStruct = Shop\n")), true);
    // An ActiveX panel leaves the model out even though it has a named one.
    Panel.SetIsActiveX(true);
    EXPECT_EQ(WriteComponentText(Panel).contains(QStringLiteral("DbStruct")), false);
    // With an unnamed model there is no name to write, so DbStruct is left out again.
    M.Model.SetName(QString());
    Panel.SetIsActiveX(false);
    EXPECT_EQ(WriteComponentText(Panel).contains(QStringLiteral("DbStruct")), false);
}

} // namespace
