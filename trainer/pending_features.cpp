// Features not built yet: each goes back to the menu key wait. Remove an
// entry here when its real implementation lands.
#include "morse/morse.h"
#include "trainer/trainer.h"

Next random_groups_exercise() { return Next::menu_key_loop; }
Next lesson_loader() { return Next::menu_key_loop; }
void set_own_letters() {}
Next wpm_dialog() { return Next::menu_key_loop; }
Next tone_dialog() { return Next::menu_key_loop; }
Next space_dialog() { return Next::menu_key_loop; }
Next callsign_beacon() { return Next::menu_key_loop; }
Next own_text_beacon() { return Next::menu_key_loop; }
Next messages_screen_feature() { return Next::menu_key_loop; }
Next show_help() { return Next::menu_key_loop; }
