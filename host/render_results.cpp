#include "render_results.h"

#include <random>

#include "app_config.h"

namespace ovix::host {

namespace {

std::string random_name() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device device;
    std::string name;
    for (int i = 0; i < 4; ++i) {
        std::uint32_t bits = device();
        for (int k = 0; k < 8; ++k, bits >>= 4) name.push_back(kHex[bits & 15]);
    }
    return name;
}

}  // namespace

std::string RenderResults::keep(std::string document) {
    std::string name = random_name();
    std::lock_guard lock(mutex_);
    kept_.emplace_back(name, std::move(document));
    while (kept_.size() > capacity_) kept_.pop_front();
    return name;
}

std::optional<std::string> RenderResults::take(std::string_view name) {
    std::lock_guard lock(mutex_);
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (it->first != name) continue;
        std::string document = std::move(it->second);
        kept_.erase(it);
        return document;
    }
    return std::nullopt;
}

RenderResults& program_render_results() {
    // Two: the shell fetches each result as soon as it has the address, so one is kept for
    // the page being shown and one for a render that was dropped before its fetch.
    static RenderResults* results = new RenderResults(2);
    return *results;
}

std::string render_result_address(std::string_view name) {
    return std::string(kOrigin) + std::string(kRenderResultPath) + std::string(name);
}

}  // namespace ovix::host
