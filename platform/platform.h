#pragma once
// What the program's logic sees of the platform.
#include "ascii_case.h"
#include "clock.h"
#include "environment.h"
#include "errors.h"
#include "files.h"
#include "keyboard.h"
#include "numbers.h"
#include "processes.h"
#include "random.h"
#include "sound.h"
#include "text_screen.h"
#include "window.h"
