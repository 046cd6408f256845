#pragma once

#include <functional>
#include <string>

// Addresses the menus open in the system browser. Only http and https addresses with a host go out;
// anything else is refused without opening, so a bad build setting cannot start another program.
namespace WebLinks {

bool IsOpenable(const std::string& url);
// False, and nothing opened, when the address is not openable.
bool Open(const std::string& url);
// The system browser; tests put a recorder here.
inline std::function<void(const std::string&)> Opener;

// The maker's pages, build settings (empty: the button that opens one is hidden).
std::string WebsiteAddress();
std::string FacebookAddress();
std::string TwitterAddress();

}  // namespace WebLinks
