// Shared main of the test programs: a QApplication on the offscreen platform with a pinned
// style, font and locale, and settings kept in a temporary folder.
#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    // ZV_TEST_PLATFORM runs the widget tests on another platform (xcb under a virtual X
    // server, for pictures of what a screen shows).
    const QByteArray Platform = qgetenv("ZV_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", Platform.isEmpty() ? QByteArray("offscreen") : Platform);
    QTemporaryDir ConfigHome;
    qputenv("XDG_CONFIG_HOME", ConfigHome.path().toUtf8());
    QApplication App(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
