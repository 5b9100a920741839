// The help pages behind the menu's I, on the whole trainer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/expected_screen.h"
#include "tests/support/scenario.h"

namespace {

struct HelpRow {
  int row, column, color;  // every line stands on blue
  std::string text;
};

// Where each line must start: 41 minus half its length, ties to even.
const std::vector<HelpRow> page_rows[4] = {
{
    {3, 30, 15, " Informatie Tikkerdoos "},
    {5, 14, 11, "RANDOM geeft groepen van 5 met alleen tekst (....1) of"},
    {6, 14, 11, "met met alle tekst, cijfers en leestekens (....2).    "},
    {8, 18, 10, "CALLGEVER voor alleen de call (....3)        "},
    {9, 18, 10, "of met eigen tekst (....4).                  "},
    {10, 18, 10, "De herhalingstijd wordt in seconden ingegeven"},
    {12, 14, 14, "Afspeelfiles (tekstfiles) plaatsen in de map MORSETXT."},
    {13, 14, 14, "Filelengte tot een maximale lengte van 10.000 tekens. "},
    {14, 14, 14, "Elke TEKSTfile kan afgespeeld worden (....5).         "},
    {15, 14, 14, "Stel voor het afspelen in: WPM,TOON en/of SPACE (1-9) "},
    {17, 16, 12, "WPM van 5 - 41 (op een 25Mhz 386). Normaal is 12."},
    {19, 14, 11, "TOON=toonhoogte in 80 stappen. (1 - 80).Normaal is 40."},
    {20, 14, 11, "SPACE= ruimte tussen de tekens 1-10. Normaal is 10.   "},
    {22, 8, 9, "Signaal eventueel van luidspreker afhalen met een scheidingstrafo."},
},
{
    {3, 30, 15, " Informatie Tikkerdoos "},
    {5, 34, 12, "  Afdrukken  "},
    {6, 12, 11, "De RANDOM-tekst kan worden afgedrukt als na het genereren"},
    {7, 12, 11, "ervan op de 'P' wordt getoetst. Het wordt eerst geopend  "},
    {8, 12, 11, "in Wordpad en kan vandaar worden afgedrukt.              "},
    {9, 14, 11, "Indien er teksten zijn ingeladen (keuze 5) dan kunnen"},
    {10, 16, 11, "deze door de 'P' te toetsen ook worden afgedrukt."},
    {12, 36, 12, "  Teksten  "},
    {13, 14, 14, "Teksten kunnen via elk tekstverwerker programma worden"},
    {14, 15, 14, "gemaakt. Zorg er wel voor deze als tekst file 'TXT' "},
    {15, 15, 14, "in de map MORSETXT worden opgeslagen.               "},
    {17, 22, 14, " Herkend worden de leestekens / ? . , ="},
    {19, 8, 10, " Bij aanvang van tekst volgt 2 maal het 'begin bericht'. De '+' is"},
    {20, 10, 10, "'einde bericht'. Het 'sluit' teken (SK) wordt gegeven bij '*'"},
    {21, 20, 9, "Met ESCAPE wordt de morse weergave gestopt"},
},
{
    {3, 34, 15, " Instellingen "},
    {5, 9, 11, "Met de cursortoetsen \x11 en \x10 kan de beeldgrootte worden ingesteld"},
    {6, 9, 11, "Met de muis op de bovenste kader kan het schermbeeld op elke    "},
    {7, 9, 11, "plaats worden neergezet. De instellingen worden bewaard.        "},
    {9, 34, 15, "Schermvullend"},
    {11, 12, 14, "Met ALT+ENTER kan het beeld schermvullend worden gemaakt. "},
    {12, 12, 14, "Het werkt niet op alle systemen. Het is afhankelijk van de"},
    {13, 16, 14, "videokaart. Enkele keren ALT+ENTER voor terugkeer."},
    {15, 33, 15, "WPM, Toon, Space"},
    {17, 12, 10, "Deze instellingen worden niet apart opgeslagen.           "},
    {18, 12, 10, "Afhankelijk van de toegepaste computer (processor) kan het"},
    {19, 12, 10, "WPM iets afwijken. De SPACE dient voor oefenen van tekens."},
    {21, 10, 12, "Het programma voorziet niet in het oefenen met de seinsleutel"},
},
{
    {3, 28, 15, " Informatie Morse oefenen "},
    {5, 8, 11, "Bij Keuze RANDOM kan met F1 eigen letters worden ingebracht om als"},
    {6, 8, 11, "random te worden weergegeven.                                     "},
    {8, 8, 10, "Bij Keuze Lessen (F9) het LESNUMMER aangeven van een les die in de"},
    {9, 8, 10, "map MORSELES moet staan. Zo kan men op letters oefenen volgens een"},
    {10, 8, 10, "eigen systeem. Bijvoorbeeld beginnen met de e,i,t,m enz.          "},
    {12, 8, 12, "Beginnen met een lange spatie tussen de letters. (1-10 1=langste)."},
    {13, 8, 12, "Door deze steeds korter te zetten (> hoger) wordt tenslotte bij 10"},
    {14, 8, 12, "de standaard spatie en dus de aangegeven snelheid bereikt.        "},
    {16, 8, 14, "Men kan zelf lesteksten maken met Wordpad voor verschillende      "},
    {17, 8, 14, "letters die dan RANDOM worden weergegeven. Opslaan als tekstfile  "},
    {18, 8, 14, "in de map MORSELES met de naam LES??.TXT. Bijgevoegd 17 lessen.   "},
    {20, 8, 9, "Complete teksten als oefening kunnen via F5 worden weergegeven.   "},
    {22, 14, 12, " - - * -   - * * -   - - * * *   - * -  * - *    - * "},
},
};

// Unlike HelpRow, attr is the whole attribute and goes to put unchanged. The pieces of a line sit
// end to end: on page 2 the 38-character first piece starts at 12, so ESCAPE starts at 50, and its
// six letters put the last piece at 56. On page 4, 28 + 18 gives 46 for ESC and 49 for the rest.
struct HintPiece {
  int column;
  std::string text;
  uint8_t attr;
};

// The hint line of each page: key names in yellow, without their brackets.
const std::vector<HintPiece> page_hints[4] = {
    {{28, "Elke toets volgend scherm", 0x03}},
    {{12, "In alle gevallen geeft een druk op de ", 0x03}, {50, "ESCAPE", 0x0E},
     {56, " toets retour.", 0x03}},
    {{28, "Elke toets volgend scherm", 0x03}},
    {{28, "Elke toets einde. ", 0x03}, {46, "ESC", 0x0E}, {49, "terug", 0x03}},
};

// Every row colour is below 16, so ORing it with on_blue leaves the colour as given and only adds
// these bits.
constexpr uint8_t on_blue = 0x10;
// Fill attributes for the frames of help_page; work_area is laid only under page 1.
constexpr uint8_t blue_panel = 0x11, work_area = 0x55;
constexpr uint8_t marker_attr = 0x80 | 0x10 | 12;  // light red blinking on blue

// Rows 2 to 25 of page n (1..4), drawn over what page n - 1 left.
ExpectedScreen help_page(int n) {
  // Each later page is expected on top of the one before, so its panel, rows, marker and hint are
  // added to everything page n - 1 left. Only page 1 starts from an empty screen, so page 4 is
  // built from all four pages in order.
  ExpectedScreen s = n == 1 ? ExpectedScreen{} : help_page(n - 1);
  if (n == 1) {
    s.frame(2, 1, 24, 80, work_area);
    s.frame(2, 3, 24, 78, blue_panel);
  } else {
    // Later pages lay only their own blue panel over the inherited screen; the work area comes
    // from page 1.
    s.frame(3, 5, 23, 76, blue_panel);
  }
  for (const auto& line : page_rows[n - 1])
    s.put(line.row, line.column, line.text, static_cast<uint8_t>(on_blue | line.color));
  // Pages 1 to 3 show the blinking marker; page 4 adds none.
  if (n <= 3) s.put(23, 73, " > ", marker_attr);
  // Row 25 is blanked before the hint pieces go on, so a longer hint from the page before leaves
  // nothing behind.
  s.put(25, 1, std::string(80, ' '), 0x03);
  for (const auto& piece : page_hints[n - 1]) s.put(25, piece.column, piece.text, piece.attr);
  return s;
}

class HelpScenario : public Scenario {
 protected:
  // The comparison covers rows 2 to 25, so row 1 is not checked here; the trace names the page in
  // any failure.
  void expect_page(int n) {
    SCOPED_TRACE("page " + std::to_string(n));
    expect_screen(device, help_page(n), 2, 25);
  }
};

}  // namespace

TEST_F(HelpScenario, FourPagesWithTheirLinesColoursAndHints) {
  // Opens the help from the menu; each step then checks one page, and its press turns to the next.
  keys("I");
  step("page 1", [&] {
    expect_page(1);
    // The mark is set while page 1 shows, so the empty check on page 4 covers the three page turns
    // between them.
    mark_sounds();
    // Escape on pages 1 and 2 turns to the next page rather than leaving the help.
    press("Esc");
  });
  step("page 2", [&] {
    expect_page(2);
    press("Esc");
  });
  step("page 3", [&] {
    expect_page(3);
    // The triangles stand at the 22nd and 27th byte of the line.
    EXPECT_EQ(row_bytes(5, 30, 1), "\x11");
    // The line starts at column 9, so its 22nd byte sits at 9 + 21 = 30 and its 27th at 9 + 26 =
    // 35.
    EXPECT_EQ(row_bytes(5, 35, 1), "\x10");
    // Space, like Escape before it, turns the page like any other key.
    press("Space");
  });
  step("page 4", [&] {
    expect_page(4);
    // Turning the pages made no sound.
    EXPECT_TRUE(sounds_since_mark().empty());
  });
  run();
}

TEST_F(HelpScenario, EscapeAfterTheLastPageStartsAgainAnyOtherKeyEnds) {
  // Each page's key wait drops keys typed before it: one key a step. Lower
  // case works, as the menu upper-cases its key.
  for (const char* key : {"i", "A", "B", "C"}) keys(key);
  // Escape on page 4 starts the help again at page 1 instead of ending it.
  step("page 4, Escape", [&] { press("Esc"); });
  step("page 1 again, painted afresh", [&] {
    // help_page(1) starts from an empty screen, so any trace of page 4 left on rows 2 to 25 fails
    // this check.
    expect_page(1);
    // A turns to page 2, and the B and C queued below turn to pages 3 and 4.
    press("A");
  });
  keys("B");
  keys("C");
  step("page 4 again, F1", [&] {
    expect_page(4);
    // Any key but Escape on page 4 ends the help.
    press("F1");
  });
  step("the full menu", [&] { EXPECT_TRUE(at_full_menu()); });
  run();
}

TEST_F(HelpScenario, KeysThatEndTheHelp) {
  for (const char* key : {"Enter", "F1", "Down", "x"}) {
    SCOPED_TRACE(key);
    // Each key gets a program started afresh, so one key's run leaves nothing for the next.
    new_run();
    for (const char* turn : {"I", "Enter", "Enter", "Enter"}) keys(turn);
    step("page 4, then the key", [&] {
      expect_page(4);
      press(key);
    });
    step("the full menu", [&] {
      EXPECT_TRUE(at_full_menu());
      // Ending the help with any of these keys raises no error box.
      EXPECT_TRUE(error_boxes().empty());
    });
    run();
  }
}
