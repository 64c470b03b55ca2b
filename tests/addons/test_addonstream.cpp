// The add-on components in the component stream: a form of them is written and read back into
// a second form, the references found there by name when loading ends.
#include "addons/YFltprov.h"
#include "addons/ydsstruc.h"
#include "addons/yqfbase.h"
#include "addons/yqrycomb.h"
#include "platform/componentstream.h"
#include "querybuilder/widgettest.h"

#include <QTemporaryDir>

using namespace zv;

namespace {

// A form with a store, its combo and list boxes, a dataset, a dataset model over it, a query
// panel and a filter provider between the panel and the dataset.
struct TAddonForm {
    explicit TAddonForm(const QString &Folder) {
        Form.setObjectName(QStringLiteral("Form1"));
        Store = new TYQueryFileBase(&Form);
        Store->SetName(QStringLiteral("Store1"));
        Store->SetWorkDir(Folder);
        Combo = new TYQueryCombo(&Form);
        Combo->SetName(QStringLiteral("Combo1"));
        List = new TYQueryList(&Form);
        List->SetName(QStringLiteral("List1"));
        People = new TMemDataSet(&Form);
        People->SetName(QStringLiteral("People"));
        People->AddField(QStringLiteral("Name"), ftString, 20);
        People->AppendRecord({QStringLiteral("Ann")});
        People->Open();
        Structure = new TYDatasetStructure(&Form);
        Structure->SetName(QStringLiteral("Structure1"));
        Panel = new TYQueryPanel(&Form);
        Panel->SetName(QStringLiteral("Panel1"));
        Provider = new TYFilterProvider(&Form);
        Provider->SetName(QStringLiteral("Provider1"));
    }

    QWidget Form;
    TYQueryFileBase *Store;
    TYQueryCombo *Combo;
    TYQueryList *List;
    TMemDataSet *People;
    TYDatasetStructure *Structure;
    TYQueryPanel *Panel;
    TYFilterProvider *Provider;
};

TEST(AddonStream, ComponentsRoundTripWithTheirReferences) {
    QTemporaryDir Dir;
    TAddonForm Old(Dir.path());
    Old.Combo->SetQueryBase(Old.Store);
    Old.List->SetQueryBase(Old.Store);
    Old.Structure->SetDataSet(Old.People);
    Old.Structure->SetActive(true);
    Old.Provider->SetDataSet(Old.People);
    Old.Provider->SetAutoFilter(true);
    Old.Provider->SetQueryPanel(Old.Panel);
    const QString Store = WriteComponentText(*Old.Store);
    const QString Combo = WriteComponentText(*Old.Combo);
    const QString List = WriteComponentText(*Old.List);
    const QString Structure = WriteComponentText(*Old.Structure);
    const QString Provider = WriteComponentText(*Old.Provider);
    EXPECT_EQ(
        Store,
        QStringLiteral("object Store1: TYQueryFileBase\n  WorkDir = '%1/'\nend\n").arg(Dir.path()));
    EXPECT_EQ(Combo, QStringLiteral("object Combo1: TYQueryCombo\n  QueryBase = Store1\nend\n"));
    EXPECT_EQ(List, QStringLiteral("object List1: TYQueryList\n  QueryBase = Store1\nend\n"));
    EXPECT_TRUE(Structure.contains(QStringLiteral("\n  DataSet = People\n")))
        << Structure.toStdString();
    EXPECT_EQ(Provider, QStringLiteral("object Provider1: TYFilterProvider\n  DataSet = People\n"
                                       "  AutoFilter = True\n  QueryPanel = Panel1\nend\n"));

    // The references reach the components of the form read into, not those written.
    TAddonForm New(QString{});
    ReadComponentText(*New.Store, Store);
    ReadComponentText(*New.Combo, Combo);
    ReadComponentText(*New.List, List);
    ReadComponentText(*New.Structure, Structure);
    ReadComponentText(*New.Provider, Provider);
    EXPECT_EQ(New.Store->WorkDir(), Dir.path() + u'/');
    EXPECT_EQ(New.Combo->QueryBase(), New.Store);
    EXPECT_EQ(New.List->QueryBase(), New.Store);
    EXPECT_EQ(New.Structure->DataSet(), New.People);
    EXPECT_TRUE(New.Structure->Active());
    EXPECT_EQ(New.Structure->Fields()->Count(), 1);
    EXPECT_EQ(New.Provider->DataSet(), New.People);
    EXPECT_TRUE(New.Provider->AutoFilter());
    EXPECT_EQ(New.Provider->QueryPanel(), New.Panel);

    // Nothing to refer to: nothing written, and a name the form lacks resolves to none.
    TYFilterProvider Bare;
    Bare.SetName(QStringLiteral("Bare"));
    EXPECT_EQ(WriteComponentText(Bare),
              QStringLiteral("object Bare: TYFilterProvider\n  AutoFilter = False\nend\n"));
    TYQueryCombo Lonely;
    ReadComponentText(Lonely, Combo);
    EXPECT_EQ(Lonely.QueryBase(), nullptr);
}

} // namespace
