// querycode MODEL: prints the SQL of the query that AddMarchOrders makes on the model, or the
// error.
#include "querycode.h"

#include "datamodel/ydbstruc.h"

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
        AddMarchOrders(Query);
        Query.BuildQuery();
        std::puts(qPrintable(Query.QResult()->SQL().join(u'\n')));
        return 0;
    } catch (const std::exception &E) {
        std::fprintf(stderr, "%s\n", E.what());
        return 1;
    }
}
