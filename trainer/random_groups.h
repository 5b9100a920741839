#pragma once
// The random-groups flow, shared by the group exercise and the own letters
// and lessons, which come back into it.
#include <string>

#include "trainer/trainer.h"

// Where the flow is entered: the count prompt (F1, F2) or the test of the
// count field that follows it (the lesson loader).
enum class GroupsEntry { count_prompt, own_letters_check };
Next random_groups_flow(GroupsEntry entry);

// Opened from the count field by F1 or "XX"; returns to the count prompt.
void own_letters_editor();

// letter_count and letter_codes from work_text.
void rebuild_letter_codes();
// True when the set holds a character the generator can draw (43 to 92).
bool letter_set_usable();
// One character of the letter set, drawn with the weights of the generator.
std::string draw_random_letter();
