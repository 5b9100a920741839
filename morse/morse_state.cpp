#include "morse/morse.h"

MorseState morse;
