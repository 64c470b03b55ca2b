#pragma once

// A data model with counters of its change events and removal announcements, and a
// database-information component that answers from a fixed table of columns.
#include "datamodel/ydbstruc.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

// Expects Action to raise EYDBStructError with the code and message.
template <class F> void ExpectModelError(F &&Action, int Code, const QString &Message) {
    try {
        Action();
        ADD_FAILURE() << "no exception";
    } catch (const zv::EYDBStructError &E) {
        EXPECT_EQ(E.ErrorCode(), Code);
        EXPECT_EQ(E.Message(), Message);
    }
}

// Expects the model to hold no tables, fields, links, groups or conditions.
inline void ExpectNoObjects(const zv::TYCustomDBStructure &Model) {
    EXPECT_EQ(Model.TableCount(), 0);
    EXPECT_EQ(Model.Fields()->Count(), 0);
    EXPECT_EQ(Model.LinkCount(), 0);
    EXPECT_EQ(Model.FieldGroups()->Count(), 0);
    EXPECT_EQ(Model.Conditions()->Count(), 0);
    EXPECT_EQ(Model.RootGroup()->Count(), 0);
}

class TFakeDBInfo : public zv::TYDBInfo {
public:
    bool IsConnected = false;
    // Columns by table name.
    std::map<QString, std::vector<zv::TDBFieldInfo>> Columns;

protected:
    bool GetConnected() const override { return IsConnected; }
    void FieldsByTable(const QString &TableName, zv::TDBFieldList &FieldList) override {
        for (const zv::TDBFieldInfo &Info : Columns[TableName])
            FieldList.Add(new zv::TDBFieldInfo(Info));
    }
};

class TModelTest : public ::testing::Test {
protected:
    TModelTest() {
        Model.SetDatabaseInfo(&DBInfo);
        Model.SetOnChange([this](zv::TObject *) { ++Changes; });
        QObject::connect(&Model, &zv::TYCustomDBStructure::ObjectRemoving,
                         [this](zv::TObject *Object) { Removed.push_back(Object); });
    }

    zv::TDSTable *AddTable(const QString &Name) {
        return Model.Tables()->Items(Model.AddTable(Name, Name));
    }
    // A data field of Table (type ftString, size 30: the component is not connected).
    zv::TDSField *AddField(const QString &Name, zv::TDSTable *Table) {
        return Model.Fields()->Items(Model.AddField(zv::yfkData, Name, Name, Table));
    }
    zv::TDSField *AddVirtualField(const QString &Expr) {
        return Model.Fields()->Items(Model.AddField(zv::yfkVirtual, Expr, Expr, nullptr));
    }
    zv::TDSLink *AddLink(zv::TDSTable *Table1, zv::TDSTable *Table2) {
        auto *Link = new zv::TDSLink;
        Link->SetTable1(Table1);
        Link->SetTable2(Table2);
        return Model.Links(Model.AddLinkByRef(Link));
    }
    void ResetCounters() {
        Changes = 0;
        Removed.clear();
    }

    TFakeDBInfo DBInfo;
    zv::TYDBStructure Model;
    int Changes = 0;
    std::vector<zv::TObject *> Removed;
};

inline QStringList OperatorNames(const zv::TYCustomDBStructure &Model) {
    QStringList Names;
    for (int i = 0; i < Model.OperatCount(); ++i)
        Names << Model.Operators(i)->Name();
    return Names;
}

inline QStringList OperatorNames(const zv::TDSField &Field) {
    return Field.GetOperatorNames().split(u',', Qt::SkipEmptyParts);
}

inline QStringList TableNames(const zv::TPointerList<zv::TDSTable> &Tables) {
    QStringList Names;
    for (const zv::TDSTable *Table : Tables)
        Names << Table->TableName();
    return Names;
}

// The table names of a path; "nil" for no path.
inline QStringList PathNames(const zv::TDSPath *Path) {
    if (!Path)
        return {"nil"};
    QStringList Names;
    for (int i = 0; i < Path->TableCount(); ++i)
        Names << Path->Tables(i)->TableName();
    return Names;
}
