// The stand-alone model editor: the editor dialog as the main window, databases through a gate
// library. Command-line arguments are ignored.
#include "editorapp/Modelwright.h"
#include "platform/uiservices.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication App(argc, argv);
    int Result = 0;
    zv::Guarded([&] {
        zv::StartModelwright();
        zv::Modelwright().Dialog->show();
        Result = QApplication::exec();
    });
    zv::Guarded([] { zv::ShutdownModelwright(); });
    return Result;
}
