// The four help pages behind the menu's I.
#include <string>
#include <vector>

#include "platform/platform.h"
#include "screen/screen_kit.h"
#include "trainer/trainer.h"

namespace {

// One line of a help page: the screen row it goes on, its color code, and the text that
// print_help_lines centres on that row.
struct HelpLine {
  int row;
  int color;  // foreground; every line stands on blue
  std::string text;
};

// Each paragraph's lines are padded to one length, so print_centered starts
// them in one column.
const std::vector<HelpLine> help_intro_page = {
    {3, 15, " Informatie Tikkerdoos "},
    {5, 11, "RANDOM geeft groepen van 5 met alleen tekst (....1) of"},
    {6, 11, "met met alle tekst, cijfers en leestekens (....2).    "},
    {8, 10, "CALLGEVER voor alleen de call (....3)        "},
    {9, 10, "of met eigen tekst (....4).                  "},
    {10, 10, "De herhalingstijd wordt in seconden ingegeven"},
    {12, 14, "Afspeelfiles (tekstfiles) plaatsen in de map MORSETXT."},
    {13, 14, "Filelengte tot een maximale lengte van 10.000 tekens. "},
    {14, 14, "Elke TEKSTfile kan afgespeeld worden (....5).         "},
    {15, 14, "Stel voor het afspelen in: WPM,TOON en/of SPACE (1-9) "},
    {17, 12, "WPM van 5 - 41 (op een 25Mhz 386). Normaal is 12."},
    {19, 11, "TOON=toonhoogte in 80 stappen. (1 - 80).Normaal is 40."},
    {20, 11, "SPACE= ruimte tussen de tekens 1-10. Normaal is 10.   "},
    {22, 9, "Signaal eventueel van luidspreker afhalen met een scheidingstrafo."},
};

// The second page, on printing and on text files. It is shown with hint_escape_back on the status
// line, while the other pages show hint_next_page or hint_end.
const std::vector<HelpLine> help_print_page = {
    {3, 15, " Informatie Tikkerdoos "},
    {5, 12, "  Afdrukken  "},
    {6, 11, "De RANDOM-tekst kan worden afgedrukt als na het genereren"},
    {7, 11, "ervan op de 'P' wordt getoetst. Het wordt eerst geopend  "},
    {8, 11, "in Wordpad en kan vandaar worden afgedrukt.              "},
    {9, 11, "Indien er teksten zijn ingeladen (keuze 5) dan kunnen"},
    {10, 11, "deze door de 'P' te toetsen ook worden afgedrukt."},
    {12, 12, "  Teksten  "},
    {13, 14, "Teksten kunnen via elk tekstverwerker programma worden"},
    {14, 14, "gemaakt. Zorg er wel voor deze als tekst file 'TXT' "},
    {15, 14, "in de map MORSETXT worden opgeslagen.               "},
    {17, 14, " Herkend worden de leestekens / ? . , ="},
    {19, 10, " Bij aanvang van tekst volgt 2 maal het 'begin bericht'. De '+' is"},
    {20, 10, "'einde bericht'. Het 'sluit' teken (SK) wordt gegeven bij '*'"},
    {21, 9, "Met ESCAPE wordt de morse weergave gestopt"},
};

// Bytes 17 and 16 show as a left and a right triangle.
const std::vector<HelpLine> help_settings_page = {
    {3, 15, " Instellingen "},
    {5, 11, "Met de cursortoetsen \x11 en \x10 kan de beeldgrootte worden ingesteld"},
    {6, 11, "Met de muis op de bovenste kader kan het schermbeeld op elke    "},
    {7, 11, "plaats worden neergezet. De instellingen worden bewaard.        "},
    {9, 15, "Schermvullend"},
    {11, 14, "Met ALT+ENTER kan het beeld schermvullend worden gemaakt. "},
    {12, 14, "Het werkt niet op alle systemen. Het is afhankelijk van de"},
    {13, 14, "videokaart. Enkele keren ALT+ENTER voor terugkeer."},
    {15, 15, "WPM, Toon, Space"},
    {17, 10, "Deze instellingen worden niet apart opgeslagen.           "},
    {18, 10, "Afhankelijk van de toegepaste computer (processor) kan het"},
    {19, 10, "WPM iets afwijken. De SPACE dient voor oefenen van tekens."},
    {21, 12, "Het programma voorziet niet in het oefenen met de seinsleutel"},
};

// The last line is the call QX7KRN in Morse: a star a dot, a hyphen a dash.
const std::vector<HelpLine> help_practice_page = {
    {3, 15, " Informatie Morse oefenen "},
    {5, 11, "Bij Keuze RANDOM kan met F1 eigen letters worden ingebracht om als"},
    {6, 11, "random te worden weergegeven.                                     "},
    {8, 10, "Bij Keuze Lessen (F9) het LESNUMMER aangeven van een les die in de"},
    {9, 10, "map MORSELES moet staan. Zo kan men op letters oefenen volgens een"},
    {10, 10, "eigen systeem. Bijvoorbeeld beginnen met de e,i,t,m enz.          "},
    {12, 12, "Beginnen met een lange spatie tussen de letters. (1-10 1=langste)."},
    {13, 12, "Door deze steeds korter te zetten (> hoger) wordt tenslotte bij 10"},
    {14, 12, "de standaard spatie en dus de aangegeven snelheid bereikt.        "},
    {16, 14, "Men kan zelf lesteksten maken met Wordpad voor verschillende      "},
    {17, 14, "letters die dan RANDOM worden weergegeven. Opslaan als tekstfile  "},
    {18, 14, "in de map MORSELES met de naam LES??.TXT. Bijgevoegd 17 lessen.   "},
    {20, 9, "Complete teksten als oefening kunnen via F5 worden weergegeven.   "},
    {22, 12, " - - * -   - * * -   - - * * *   - * -  * - *    - * "},
};

// Status texts. The first is set for pages 1 and 3, the second for page 2 and the third for page
// 4. Each stays on the status line until show_help sets the next one.
const std::string hint_next_page = "Elke toets volgend scherm";
const std::string hint_escape_back = "In alle gevallen geeft een druk op de [ESCAPE] toets retour.";
const std::string hint_end = "Elke toets einde. [ESC]terug";

// Each line carries its own row, so the order of lines in a page vector does not decide where they
// appear. The colour is set again before every line because the lines of one page differ in
// colour.
void print_help_lines(const std::vector<HelpLine>& lines) {
  for (const HelpLine& line : lines) {
    text_color(line.color);
    print_centered(static_cast<float>(line.row), line.text);
  }
}

// The blue panel of pages 2 to 4: it blanks what the page before wrote.
void draw_inner_panel() {
  // The box spans rows 3 to 23 and columns 5 to 76. That lies inside the outer box of page 1,
  // which spans rows 2 to 24 and columns 3 to 78, so the outer frame stays visible on every later
  // page.
  text_color(1, 1);
  draw_box(3, 5, 23, 76);
}

// " > " blinking light red, before the key wait of pages 1 to 3.
void print_help_page_marker() {
  // Row 23, column 73 is on the bottom row of the inner panel, near its right edge. Page 4 draws
  // no marker.
  text_color(28, 1);
  text_locate(23, 73);
  text_print(" > ");
}

}  // namespace

// Shows four pages, and each one waits for a key. Only the key pressed on the last page is tested.
// Escape there shows all four pages again from the intro, and any other key returns to the menu
// through a full redraw. Keys pressed on pages 1 to 3 only move on to the next page.
Next show_help() {
  std::string help_key;
  do {
    // Repaints the work area before the outer box is drawn, so nothing from the menu screen is
    // left beside the help pages.
    paint_work_area(5, 5);
    text_color(1, 1);
    draw_box(2, 3, 24, 78);
    print_help_lines(help_intro_page);
    show_status_line(hint_next_page);
    print_help_page_marker();
    wait_key(help_key);

    draw_inner_panel();
    print_help_lines(help_print_page);
    show_status_line(hint_escape_back);
    print_help_page_marker();
    wait_key(help_key);

    // On this page the status hint is set before the panel is drawn, while pages 2 and 4 set it
    // afterwards.
    show_status_line(hint_next_page);
    draw_inner_panel();
    print_help_lines(help_settings_page);
    print_help_page_marker();
    wait_key(help_key);

    show_status_line(hint_end);
    draw_inner_panel();
    print_help_lines(help_practice_page);
    wait_key(help_key);
  } while (help_key == std::string(1, '\x1b'));
  return Next::menu_full_redraw;
}
