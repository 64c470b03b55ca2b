// The panel's form-stream properties of the stored form: "RFields" and the legacy "Options".
#include "queryfixture.h"
#include "testutil.h"

#include "platform/componentstream.h"
#include "querybuilder/yquerpnl.h"

using namespace zv;

namespace {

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
    EXPECT_EQ(Copy.QResult()->RFields()->Count(), 0);
    Copy.SetDbStruct(&M.Model);
    ASSERT_EQ(Copy.QResult()->RFields()->Count(), 1);
    EXPECT_EQ(Copy.QResult()->RFields()->RField(0)->SQLExpr(), QStringLiteral("t.name"));
    TYQueryPanel Bound;
    Bound.SetDbStruct(&M.Model);
    ReadComponentText(Bound, Text);
    EXPECT_EQ(Bound.QResult()->RFields()->Count(), 1);
}

TEST(PanelStream, LegacyOptions) {
    TYQueryPanel Panel;
    Panel.SetName(QStringLiteral("QueryPanel1"));
    const QString Head = WriteComponentText(Panel).section(u'\n', 0, 0) + u'\n';
    const auto Read = [&](const char *Options) {
        auto Old = std::make_unique<TYQueryPanel>();
        ReadComponentText(*Old, Head + QStringLiteral("  Options = ") + QLatin1String(Options) +
                                    QStringLiteral("\nend\n"));
        return Old;
    };
    auto Oracle =
        Read("[poNewJoinsStyle, poOracleJoins, poFlatButtons, poSelectDistinct, poNoSuch]");
    EXPECT_EQ(Oracle->SQLSyntax(), ssOracle);
    EXPECT_EQ(Oracle->Appearance()->Options().Contains(aoFlatButtons), true);
    EXPECT_EQ(Oracle->SQLOptions().Contains(soSelectDistinct), true);
    EXPECT_EQ(Read("[poNewJoinsStyle, poAsciiRFields]")->SQLSyntax(), ssSQL2);
    EXPECT_EQ(Read("[]")->SQLSyntax(), ssSQL1);
    EXPECT_ANY_THROW(Read("5"));
}

} // namespace
