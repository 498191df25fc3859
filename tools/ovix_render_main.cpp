#include <iostream>
#include <iterator>
#include <string>

#include "render_page.h"

int main() {
    std::string html((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    std::cout << ovix::render_page(html, 800) << '\n';
}
