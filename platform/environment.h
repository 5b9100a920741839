#pragma once
#include <source_location>
#include <string>

std::string env_get(const std::string& name,
                    std::source_location loc = std::source_location::current());
std::string env_current_dir(std::source_location loc = std::source_location::current());
