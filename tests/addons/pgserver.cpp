#include "adapterfixture.h"

namespace {

std::unique_ptr<TPgTestServer> Server;

// Stops the server while the application object (and QtSql) still exist.
class TPgEnvironment : public ::testing::Environment {
public:
    void TearDown() override { Server.reset(); }
};

[[maybe_unused]] const auto *const Environment =
    ::testing::AddGlobalTestEnvironment(new TPgEnvironment);

} // namespace

TPgTestServer &PgServer() {
    if (!Server)
        Server = std::make_unique<TPgTestServer>();
    return *Server;
}
