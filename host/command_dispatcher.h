// Selects and runs the program's own ovixSR_ commands.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "command_args.h"
#include "desktop.h"

namespace ovix::host {

// The program's version, from the build (project() in the top CMakeLists.txt).
inline constexpr std::string_view kAppVersion = OVIX_VERSION;
inline constexpr std::string_view kNoMainWindow = "找不到主窗口";
// The failure text of a render dropped unrun because a newer request of its tab came.
inline constexpr std::string_view kRenderSuperseded = "superseded";

struct CommandReply {
    enum class Kind { Value, Null, Failure };
    Kind kind = Kind::Null;
    std::string text;  // the string value, or the failure text

    static CommandReply value(std::string v) { return {Kind::Value, std::move(v)}; }
    static CommandReply null() { return {Kind::Null, {}}; }
    static CommandReply failure(std::string v) { return {Kind::Failure, std::move(v)}; }
};

// Where a command runs. A render can take seconds, so renders queue on their own thread in the
// order sent; everything else is quick and must not wait behind them.
enum class CommandLane { Render, Quick };

// The lane of a command name; names that are not ours are Quick (they are rejected at once).
CommandLane command_lane(std::string_view name);

// Runs the named command. An empty result means the name is not one of ours: the channel
// rejects it as unknown. A string value is always a text the page can take (see
// fit_for_channel). A render stops early once `cancel` is set, with the engine's failure form
// as its value.
std::optional<CommandReply> dispatch_command(std::string_view name, const ArgObject& args,
                                             Desktop& desktop,
                                             const std::atomic<bool>* cancel = nullptr);

}  // namespace ovix::host
