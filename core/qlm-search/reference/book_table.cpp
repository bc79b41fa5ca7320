/*
 * Holds the fixed list of Bible books and serves it in three ways: the 66 books of the canon, the
 * deuterocanonical books after them, and a single book by its number. All three read one constant
 * array, so the spans and pointers handed out stay valid for the whole run and nothing is copied.
 * Both the split and the lookup rest on the order of the rows.
 */
#include "core/qlm-search/reference/books.h"

namespace qlm_search::books {
namespace {

// The one boundary between the two groups: rows at index 0 to 65 are books 1 to 66, and the 14
// rows from index 66 on are books 67 to 80. Both spans are cut here, so they can't overlap or
// leave a gap.
constexpr std::size_t canon_size = 66;

// Each row gives the number, the display name, the chapter count and the accepted short forms.
// Numbers must run from 1 without a gap, since find turns a number straight into an index; a row
// put in the middle would shift every later book. The forms are separated by spaces, so a form
// can't contain one: "1 Samuel" is listed as "1samuel". No form stands in two rows, which keeps
// each tied to one book: "phil" belongs to Philippians, while Philemon's forms include "philem"
// and "phm".
constexpr Book table[] = {
    {1, "Genesis", 50, "genesis gen ge gn"},
    {2, "Exodus", 40, "exodus exod exo exd ex"},
    {3, "Leviticus", 27, "leviticus lev le lv"},
    {4, "Numbers", 36, "numbers num nu nm nb"},
    {5, "Deuteronomy", 34, "deuteronomy deut deu dt"},
    {6, "Joshua", 24, "joshua josh jos jsh"},
    {7, "Judges", 21, "judges judg jdg jdgs jg"},
    {8, "Ruth", 4, "ruth rth ru"},
    {9, "1 Samuel", 31, "1samuel 1sam 1sa 1sm 1s"},
    {10, "2 Samuel", 24, "2samuel 2sam 2sa 2sm 2s"},
    {11, "1 Kings", 22, "1kings 1kgs 1kin 1ki 1k"},
    {12, "2 Kings", 25, "2kings 2kgs 2kin 2ki 2k"},
    {13, "1 Chronicles", 29, "1chronicles 1chron 1chr 1ch"},
    {14, "2 Chronicles", 36, "2chronicles 2chron 2chr 2ch"},
    {15, "Ezra", 10, "ezra ezr"},
    {16, "Nehemiah", 13, "nehemiah neh ne"},
    {17, "Esther", 10, "esther esth est es"},
    {18, "Job", 42, "job jb"},
    {19, "Psalms", 150, "psalms psalm pslm psa psm pss ps"},
    {20, "Proverbs", 31, "proverbs prov prv pro pr"},
    {21, "Ecclesiastes", 12, "ecclesiastes eccles eccl ecc ec"},
    {22, "Song of Solomon", 8, "songofsolomon songofsongs canticles song sos sng"},
    {23, "Isaiah", 66, "isaiah isa is"},
    {24, "Jeremiah", 52, "jeremiah jer jr je"},
    {25, "Lamentations", 5, "lamentations lam la"},
    {26, "Ezekiel", 48, "ezekiel ezek eze ezk"},
    {27, "Daniel", 12, "daniel dan da dn"},
    {28, "Hosea", 14, "hosea hos ho"},
    {29, "Joel", 3, "joel joe jl"},
    {30, "Amos", 9, "amos amo am"},
    {31, "Obadiah", 1, "obadiah obad oba ob"},
    {32, "Jonah", 4, "jonah jon jnh"},
    {33, "Micah", 7, "micah mic mi"},
    {34, "Nahum", 3, "nahum nah na"},
    {35, "Habakkuk", 3, "habakkuk hab"},
    {36, "Zephaniah", 3, "zephaniah zeph zep zp"},
    {37, "Haggai", 2, "haggai hag hg"},
    {38, "Zechariah", 14, "zechariah zech zec zc"},
    {39, "Malachi", 4, "malachi mal ml"},
    {40, "Matthew", 28, "matthew matt mat mt"},
    {41, "Mark", 16, "mark mrk mar mk mr"},
    {42, "Luke", 24, "luke luk lk"},
    {43, "John", 21, "john jhn joh jn"},
    {44, "Acts", 28, "acts act ac"},
    {45, "Romans", 16, "romans rom ro rm"},
    {46, "1 Corinthians", 16, "1corinthians 1cor 1co 1c"},
    {47, "2 Corinthians", 13, "2corinthians 2cor 2co 2c"},
    {48, "Galatians", 6, "galatians gal ga"},
    {49, "Ephesians", 6, "ephesians ephes eph"},
    {50, "Philippians", 4, "philippians phil php"},
    {51, "Colossians", 4, "colossians col"},
    {52, "1 Thessalonians", 5, "1thessalonians 1thess 1thes 1th"},
    {53, "2 Thessalonians", 3, "2thessalonians 2thess 2thes 2th"},
    {54, "1 Timothy", 6, "1timothy 1tim 1ti 1tm"},
    {55, "2 Timothy", 4, "2timothy 2tim 2ti 2tm"},
    {56, "Titus", 3, "titus tit ti"},
    {57, "Philemon", 1, "philemon philem phlm phm pm"},
    {58, "Hebrews", 13, "hebrews hebr heb"},
    {59, "James", 5, "james jas jm"},
    {60, "1 Peter", 5, "1peter 1pet 1pe 1pt 1p"},
    {61, "2 Peter", 3, "2peter 2pet 2pe 2pt 2p"},
    {62, "1 John", 5, "1john 1jhn 1joh 1jn 1j"},
    {63, "2 John", 1, "2john 2jhn 2joh 2jn 2j"},
    {64, "3 John", 1, "3john 3jhn 3joh 3jn 3j"},
    {65, "Jude", 1, "jude jd"},
    {66, "Revelation", 22, "revelation revelations rev rv re"},
    {67, "1 Esdras", 9, "1esdras 1esd 3esdras"},
    {68, "2 Esdras", 16, "2esdras 2esd 4esdras"},
    {69, "Tobit", 14, "tobit tob tb"},
    {70, "Judith", 16, "judith jdt jdth"},
    {71, "Additions to Esther", 16, "additionstoesther addesth addesther restofesther esthergreek"},
    {72, "Wisdom", 19, "wisdom wisdomofsolomon wis wisd"},
    {73, "Sirach", 51, "sirach sir ecclesiasticus ecclus"},
    {74, "Baruch", 6, "baruch bar"},
    {75, "Prayer of Azariah", 1, "prayerofazariah prazar azariah songofthethreeyoungmen songofthree"},
    {76, "Susanna", 1, "susanna sus"},
    {77, "Bel and the Dragon", 1, "belandthedragon bel"},
    {78, "Prayer of Manasseh", 1, "prayerofmanasseh prman prayerofmanasses"},
    {79, "1 Maccabees", 16, "1maccabees 1macc 1mac 1ma"},
    {80, "2 Maccabees", 15, "2maccabees 2macc 2mac 2ma"},
};

}  // namespace

std::span<const Book> canon() { return std::span(table).first(canon_size); }

// Runs to the end of the table, so a row added after the last one joins this group without a
// change here.
std::span<const Book> deuterocanon() { return std::span(table).subspan(canon_size); }

// Number 43 gives the row at index 42, John; 0 and 81 give null.
const Book* find(std::uint32_t number) {
  // The lower bound is tested before the subtraction is used, because 0 - 1 would wrap round to a
  // huge unsigned index.
  return number >= 1 && number <= std::size(table) ? &table[number - 1] : nullptr;
}

}  // namespace qlm_search::books
