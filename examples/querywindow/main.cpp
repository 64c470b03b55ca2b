// querywindow DATABASE [MODEL]: a query panel over the model, its queries run on the SQLite
// database. Without a model file the model is read from the database's tables and links.
#include "querywindow.h"

#include "platform/uiservices.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication App(argc, argv);
    const QStringList Args = App.arguments();
    if (Args.size() < 2) {
        qCritical("usage: querywindow DATABASE [MODEL]");
        return 2;
    }
    TQueryWindow Window;
    Window.resize(1000, 700);
    zv::Guarded([&] {
        Window.OpenDatabase(Args[1]);
        if (Args.size() > 2)
            Window.LoadModel(Args[2]);
        else
            Window.ModelFromDatabase();
    });
    Window.show();
    return App.exec();
}
