// The program's fixed identity, window and origin.
#pragma once

#include <string_view>

namespace ovix::host {

inline constexpr std::string_view kProductName = "OVIX_Browser";
inline constexpr std::string_view kApplicationId = "example.vantreo.OvixBrowser";
inline constexpr std::string_view kWindowTitle = "澄屿浏览器";
inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr int kInitialWidth = 1280;
inline constexpr int kInitialHeight = 820;
inline constexpr int kMinimumWidth = 900;
inline constexpr int kMinimumHeight = 600;
inline constexpr std::string_view kBackgroundColor = "#f4f5f8";

// Assets and the page proxy are served from this origin through a URI scheme of our own.
inline constexpr std::string_view kAssetScheme = "ovix";
inline constexpr std::string_view kOrigin = "ovix://app";
inline constexpr std::string_view kStartUrl = "ovix://app/index.html";
inline constexpr std::string_view kProxyPath = "/corsproxy.php";

// The program's own script world. Its message handlers exist only there, out of reach of every
// page script; the program's scripts in it talk to the shell's page through DOM events.
inline constexpr std::string_view kScriptWorld = "ovix-host";
// Script message handler (with reply) behind the injected channel object.
inline constexpr std::string_view kChannelHandler = "ovix";
// Message handler through which the page reports its title-bar drag region.
inline constexpr std::string_view kDragRegionHandler = "ovixDragRegion";

// Folder under the user's data directory that keeps local storage between runs.
inline constexpr std::string_view kDataFolder = "ovix-browser";

}  // namespace ovix::host
