#pragma once
#include <string>

std::string env_get(const std::string& name);
std::string env_current_dir();
