/*
 * Checks that the command registry keeps two questions apart: Run depends on a handler alone,
 * while IsAvailable also asks the optional readiness check.
 */
#include "commands/CommandRegistry.h"

#include "commands/CommandIds.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace commands;

// A command runs whenever it has a handler, but is available only while what
// its handler needs is there too.
TEST(CommandRegistryTest, RunsEveryHandlerAndOffersOnlyThoseWhoseNeedsExist) {
    struct Case {
        const char* name;
        bool registered;
        bool handler;
        std::optional<bool> ready; // none: the handler needs nothing
        bool available;
    };
    const Case cases[] = {
        {"not registered", false, false, std::nullopt, false},
        {"a rule without a handler", true, false, std::nullopt, false},
        {"a handler", true, true, std::nullopt, true},
        {"a handler whose dialog is there", true, true, true, true},
        {"a handler whose dialog is missing", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        // A new registry and counter for every case, so no registration or run carries over to the
        // next.
        CCommandRegistry registry;
        RegisteredCommand command{.enabled = Always};
        if (c.handler)
            command.run = [&runs] { ++runs; };
        // This tests whether the optional holds a value, not the value itself. The missing-dialog
        // case holds false and must still install its check; it then runs once although it is not
        // available.
        if (c.ready)
            command.ready = [ready = *c.ready] { return ready; };
        if (c.registered)
            registry.Add(kScoreLayout, command);

        EXPECT_EQ(registry.IsAvailable(kScoreLayout), c.available);
        EXPECT_EQ(registry.Run(kScoreLayout), c.handler);
        EXPECT_EQ(runs, c.handler ? 1 : 0);
        EXPECT_FALSE(registry.Run(kScoreType)) << "another id";
    }
}

} // namespace
