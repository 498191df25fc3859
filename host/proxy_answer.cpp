#include "proxy_answer.h"

namespace ovix::host {
namespace {

// An IPv6 address is shown in brackets, as in an address.
std::string shown_host(std::string_view host) {
    const bool ipv6 = host.find(':') != std::string_view::npos;
    std::string shown;
    if (ipv6) shown += '[';
    shown.append(host);
    if (ipv6) shown += ']';
    return shown;
}

}  // namespace

ProxyAnswer failure_answer(ProxyFailure failure, std::string_view host, unsigned port,
                           std::string_view detail) {
    const std::string h = shown_host(host);
    switch (failure) {
        case ProxyFailure::Refused:
            return {502, "refused",
                    "无法连接到 " + h + ":" + std::to_string(port) + "（连接被拒绝）"};
        case ProxyFailure::Dns:
            return {502, "dns", "无法解析主机名 " + h};
        case ProxyFailure::Timeout:
            return {502, "timeout", "连接 " + h + " 超时"};
        case ProxyFailure::Tls:
            return {502, "tls", "与 " + h + " 的安全连接失败"};
        case ProxyFailure::TooLarge:
            return {502, "too-large", "页面过大（超过 20 MB）"};
        case ProxyFailure::Redirects:
            return {502, "redirects", "重定向次数过多"};
        case ProxyFailure::Other:
            break;
    }
    return {502, "other", "无法连接到 " + h + "（" + std::string(detail) + "）"};
}

ProxyAnswer invalid_address_answer() {
    return {400, "invalid", "无效的地址"};
}

ProxyAnswer forbidden_answer() {
    return {403, "forbidden", "拒绝代理此地址"};
}

ProxyAnswer busy_answer() {
    return {503, "busy", "代理繁忙，请稍后再试"};
}

}  // namespace ovix::host
