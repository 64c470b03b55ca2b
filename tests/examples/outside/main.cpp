// printsql MODEL: the SQL of the query "Customer starts with A" on the model, or the error.
#include "datamodel/ydbstruc.h"
#include "querybuilder/yquerpnl_core.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[]) {
    QCoreApplication App(argc, argv);
    try {
        zv::TYDBStructure Model;
        Model.LoadFromFile(App.arguments().value(1));
        zv::TQueryPanelCore Query;
        Query.SetDbStruct(&Model);
        Query.SetActive(true);
        Query.AddSimpleCond(
            Query.Root(), Model.FieldByName(zv::fnDisplayName, QStringLiteral("Customer")),
            Model.OperatorByName(QStringLiteral("StartsWith")), QStringLiteral("A"), QString());
        Query.BuildQuery();
        std::puts(qPrintable(Query.QResult()->SQL().join(u'\n')));
        return 0;
    } catch (const std::exception &E) {
        std::fprintf(stderr, "%s\n", E.what());
        return 1;
    }
}
