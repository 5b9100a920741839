// Features not built yet: each goes back to the menu key wait. Remove an
// entry here when its real implementation lands.
#include "trainer/trainer.h"

Next messages_screen_feature() { return Next::menu_key_loop; }
