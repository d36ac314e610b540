#pragma once
// The program's start: the units' start-up step, every window created once
// in the system's order, the main window shown and the message loop run
// until it is closed.
#include <functional>
#include <string>
#include <vector>

namespace didur {

class WindowRegistry;

// The units' start-up step before any window exists (fiscal year and data
// file names from the command line). False with the message in *error when
// the command line is refused.
bool StartUnits(const std::vector<std::string>& parameters, std::string* error);

// Records how every window built so far is made; the registry creates them
// in the system's order and records the rest as not yet built. created, when
// given, is told each instance's object name as it is made.
void RegisterSystemWindows(WindowRegistry& registry,
                           std::function<void(const char*)> created = {});

// The start's window creation: every window registered and made in the
// system's order, the files the start opens told as one start (StartingUp).
void CreateSystemWindows(std::function<void(const char*)> created = {});

// The whole program: main() calls this. Returns the exit code.
int RunProgram(int argc, char** argv);

}  // namespace didur
