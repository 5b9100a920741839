// Features not built yet: each goes back to the menu key wait. Remove an
// entry here when its real implementation lands.
#include "trainer/trainer.h"

Next callsign_beacon() { return Next::menu_key_loop; }
Next own_text_beacon() { return Next::menu_key_loop; }
Next messages_screen_feature() { return Next::menu_key_loop; }
