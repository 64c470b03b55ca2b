#pragma once

// A PostgreSQL server of a test program's own: a fresh cluster in a temporary folder that listens
// on a Unix socket in that folder only (no TCP), stopped and removed when the object goes.
// Run as root, the server programs run as the "postgres" account in a folder that account owns.
//
// Start one per test suite (starting takes a second or two):
//     static void SetUpTestSuite() { Server = std::make_unique<TPgTestServer>(); }
//     static void TearDownTestSuite() { Server.reset(); }
#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVersionNumber>

#include <pwd.h>
#include <unistd.h>

#include <stdexcept>

class TPgTestServer {
public:
    static constexpr int Port = 5432;
    static constexpr const char *User = "zvtest";

    TPgTestServer() : FDir(QDir::tempPath() + QStringLiteral("/zvpg-XXXXXX")) {
        FBinDir = ServerBinDir();
        if (!FDir.isValid())
            throw std::runtime_error("cannot create a temporary folder for PostgreSQL");
        GiveFolderToServerAccount();
        Run(QStringLiteral("initdb"),
            {QStringLiteral("-D"), DataDir(), QStringLiteral("-U"), QString::fromLatin1(User),
             QStringLiteral("--auth=trust"), QStringLiteral("--no-sync"), QStringLiteral("-E"),
             QStringLiteral("UTF8"), QStringLiteral("--locale=C")});
        const QString Options = QStringLiteral("-c listen_addresses='' -k %1 -p %2 -c fsync=off")
                                    .arg(SocketDir())
                                    .arg(Port);
        Run(QStringLiteral("pg_ctl"),
            {QStringLiteral("start"), QStringLiteral("-w"), QStringLiteral("-D"), DataDir(),
             QStringLiteral("-l"), SocketDir() + QStringLiteral("/server.log"),
             QStringLiteral("-o"), Options});
        FRunning = true;
    }

    ~TPgTestServer() {
        for (const QString &Name : std::as_const(FConnections))
            QSqlDatabase::removeDatabase(Name);
        if (FRunning) {
            try {
                Run(QStringLiteral("pg_ctl"),
                    {QStringLiteral("stop"), QStringLiteral("-w"), QStringLiteral("-m"),
                     QStringLiteral("fast"), QStringLiteral("-D"), DataDir()});
            } catch (const std::exception &) {
                // The folder is removed anyway; a server left behind dies with its socket folder.
            }
        }
    }

    TPgTestServer(const TPgTestServer &) = delete;
    TPgTestServer &operator=(const TPgTestServer &) = delete;

    // The folder holding the server's socket: the host name QPSQL and libpq take.
    QString SocketDir() const { return FDir.path(); }

    // A new, empty database on this server.
    void CreateDatabase(const QString &Name) {
        QSqlDatabase Db = Open(QStringLiteral("postgres"));
        QSqlQuery Query(Db);
        if (!Query.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(Name)))
            throw std::runtime_error(
                ("CREATE DATABASE failed: " + Query.lastError().text()).toStdString());
    }

    // An open QPSQL connection to a database of this server under a connection name of its own;
    // removed when the server goes.
    QSqlDatabase Open(const QString &Database) {
        const QString Name = QStringLiteral("zvpg-%1-%2").arg(Database).arg(FConnections.size());
        {
            QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), Name);
            FConnections.append(Name);
            Db.setHostName(SocketDir());
            Db.setPort(Port);
            Db.setUserName(QString::fromLatin1(User));
            Db.setDatabaseName(Database);
            if (!Db.open())
                throw std::runtime_error(
                    ("cannot connect to the test PostgreSQL server: " + Db.lastError().text())
                        .toStdString());
        }
        return QSqlDatabase::database(Name);
    }

private:
    QTemporaryDir FDir;
    QString FBinDir;
    QStringList FConnections;
    bool FRunning = false;

    QString DataDir() const { return FDir.path() + QStringLiteral("/data"); }

    static bool IsRoot() { return geteuid() == 0; }

    // Debian keeps the server programs outside PATH, in one folder per major version.
    static QString ServerBinDir() {
        const QDir Root(QStringLiteral("/usr/lib/postgresql"));
        QString Best;
        QVersionNumber BestVersion;
        for (const QString &Entry : Root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString Bin = Root.filePath(Entry) + QStringLiteral("/bin");
            const QVersionNumber Version = QVersionNumber::fromString(Entry);
            if (QFile::exists(Bin + QStringLiteral("/pg_ctl")) && Version > BestVersion) {
                Best = Bin;
                BestVersion = Version;
            }
        }
        if (Best.isEmpty())
            throw std::runtime_error("PostgreSQL server programs (initdb, pg_ctl) not found under "
                                     "/usr/lib/postgresql/*/bin: run scripts/setup");
        return Best;
    }

    void GiveFolderToServerAccount() {
        if (!IsRoot())
            return;
        const passwd *Account = getpwnam("postgres");
        if (!Account)
            throw std::runtime_error("running as root, but there is no \"postgres\" account");
        if (chown(FDir.path().toLocal8Bit().constData(), Account->pw_uid, Account->pw_gid) != 0)
            throw std::runtime_error("cannot give the test folder to the postgres account");
    }

    void Run(const QString &Program, const QStringList &Arguments) {
        QProcess Process;
        Process.setWorkingDirectory(FDir.path());
        Process.setProcessChannelMode(QProcess::MergedChannels);
        const QString Path = FBinDir + QLatin1Char('/') + Program;
        if (IsRoot())
            Process.start(QStringLiteral("runuser"),
                          QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                      QStringLiteral("--"), Path} +
                              Arguments);
        else
            Process.start(Path, Arguments);
        if (!Process.waitForFinished(120000) || Process.exitStatus() != QProcess::NormalExit ||
            Process.exitCode() != 0)
            throw std::runtime_error(
                (Program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(Process.readAll()))
                    .toStdString());
    }
};
