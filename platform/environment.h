#pragma once
#include <source_location>
#include <string>

std::string env_get(const std::string& name,
                    std::source_location loc = std::source_location::current());
std::string env_current_dir(std::source_location loc = std::source_location::current());

// Gives a variable a value for this process alone when the user set none,
// for a library of ours that reads it. The first call keeps the environment
// as it was: programs started from here get that one, never our settings.
void env_set_own_default(const char* name, const char* value);

// The environment a started program gets: the one kept before our own
// settings, or the current one while there are none.
char* const* env_for_started_programs();
