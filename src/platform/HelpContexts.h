#pragma once

// The help context numbers that windows open the help file at: each names
// a page in both help files (the test of the shipped help files checks it).
namespace HelpContext {

constexpr int Preferences = 1009;

// Every number above, for that check.
constexpr int All[] = {Preferences};

} // namespace HelpContext
