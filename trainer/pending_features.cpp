// Features not built yet: each goes back to where its caller continues.
// Remove an entry here when its real implementation lands.
#include "trainer/trainer.h"

// P on the messages screen: until the print file is written it draws the
// messages screen again, like any other key.
Next message_printout() { return Next::messages_screen; }
