/*
 * Writes a synthetic issue into a directory from fixed word tables and constant-seeded Random
 * streams, so the same board count should give the same files. The area and control tables come
 * first, then bbs.txt, which holds a placeholder blurb followed by a pool of generated blurbs.
 * Board rows are then built one at a time and streamed into bbs.dbf; each row's blurb field holds
 * a record offset into bbs.txt. While rows are written, deleted rows and live rows with an 'N'
 * feature code are copied into two special lists, which become special.inx and special.txt at the
 * end.
 */
#include "mkissue/synthetic.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "dbfwrite/dbf_writer.h"
#include "mkissue/issue.h"
#include "mkissue/random.h"

namespace {

struct Area {
    std::string_view code, desc, narr, fido;
};

constexpr std::array<Area, 20> kAreas = {{
    {"011", "Aldwin Metro", "Aldwin and the Reef towns", "5:7111"},
    {"012", "Marrick", "Marrick and Northern Suburbs", "5:7112"},
    {"013", "Eastvale", "Eastvale and the Koppies", "5:7113"},
    {"014", "Rustfield", "Rustfield and Platinum Belt", "5:7114"},
    {"015", "Lowmoor", "Lowmoor and the Far North", "5:7115"},
    {"016", "Vaalmouth", "Vaalmouth Industrial Triangle", "5:7116"},
    {"017", "Highcrest", "Highcrest Plateau", "5:7117"},
    {"018", "Western Plains", "Western Plains and Dorpsrand", "5:7118"},
    {"021", "Cape Harrow", "Cape Harrow Peninsula", "5:7121"},
    {"022", "Saltbush Coast", "Saltbush Bay and West Coast", "5:7122"},
    {"023", "Vine Valleys", "Vine Valleys and Klein Oord", "5:7123"},
    {"028", "Overberg Hills", "Overberg Hills and Strand", "5:7128"},
    {"031", "Port Saunders", "Port Saunders and Southbay", "5:7131"},
    {"033", "Midlands", "Kestrel Hills and Midlands", "5:7133"},
    {"035", "Zulumoor", "Zulumoor Coast and Hinterland", "5:7135"},
    {"041", "Port Elden", "Port Elden and Eastern Bays", "5:7141"},
    {"043", "Border Coast", "Leeuwmond and Border Coast", "5:7143"},
    {"051", "Bloemrand", "Bloemrand and Free Plateau", "5:7151"},
    {"053", "Redsand", "Redsand and the Northern Karoo", "5:7153"},
    {"080", "National", "Share-call and toll-free lines", "various"},
}};

constexpr std::array<std::string_view, 48> kAdjectives = {
    "Amber",  "Blue",     "Copper",   "Crimson", "Dusty",    "Electric", "Emerald",  "Frozen",
    "Golden", "Hidden",   "Iron",     "Jade",    "Lonely",   "Lucky",    "Midnight", "Misty",
    "Neon",   "Northern", "Obsidian", "Painted", "Purple",   "Quiet",    "Rapid",    "Rusty",
    "Salty",  "Secret",   "Silent",   "Silver",  "Southern", "Starry",   "Stormy",   "Sunny",
    "Tin",    "Twisted",  "Velvet",   "Wild",    "Windy",    "Yellow",   "Cosmic",   "Digital",
    "Dark",   "Bright",   "Broken",   "Crystal", "Ancient",  "Final",    "Lost",     "Magic"};

constexpr std::array<std::string_view, 48> kNouns = {
    "Anchor",  "Badger",  "Baobab",  "Beacon",   "Canyon",     "Castle",  "Cellar",   "Circuit",
    "Comet",   "Compass", "Cottage", "Crossing", "Dune",       "Engine",  "Falcon",   "Ferry",
    "Forge",   "Garden",  "Gecko",   "Harbour",  "Hideout",    "Horizon", "Island",   "Junction",
    "Kettle",  "Lagoon",  "Lantern", "Library",  "Lighthouse", "Mill",    "Mountain", "Oasis",
    "Orchard", "Outpost", "Owl",     "Pier",     "Pylon",      "Quarry",  "Raven",    "Reef",
    "Rocket",  "Saloon",  "Shack",   "Signal",   "Station",    "Tavern",  "Tower",    "Vault"};

constexpr std::array<std::string_view, 8> kSuffixes = {"",     " BBS",  " Online", " Board",
                                                       " Net", " Link", " Zone",   " Base"};

constexpr std::array<std::string_view, 32> kFirstNames = {
    "Anton",   "Bettie", "Carel",    "Dawie", "Elsa",    "Frik", "Gerda", "Hannes",
    "Ina",     "Johan",  "Karin",    "Louis", "Marlene", "Niel", "Oupa",  "Petro",
    "Quinton", "Riaan",  "Sanet",    "Thabo", "Ursula",  "Vusi", "Wendy", "Xolani",
    "Yvonne",  "Zola",   "Andr\x82", "Bren",  "Cobus",   "Dirk", "Emile", "Fanie"};

constexpr std::array<std::string_view, 32> kLastNames = {
    "Abrahams", "Botha",     "Coetzer", "Dlamini", "Engelbrecht", "Fourie",     "Greyling",
    "Hattingh", "Isaacs",    "Jooste",  "Kruger",  "Lombard",     "Mokoena",    "Naud\x82",
    "Oosthuis", "Pretorius", "Quail",   "Rossouw", "Steyn",       "Tshabalala", "Uys",
    "Venter",   "Walters",   "Xaba",    "Yates",   "Zondi",       "van Wyk",    "du Toit",
    "le Roux",  "Mabena",    "Nkosi",   "Olivier"};

constexpr std::array<std::string_view, 16> kSoftware = {"P", "M", "R", "O", "X", "W", "B", "U",
                                                        "S", "F", "Y", "I", "T", "Z", "E", "A"};
constexpr std::array<std::string_view, 8> kModems = {"HS", "DS", "MN", "24",
                                                     "V3", "VB", "SM", "16"};
constexpr std::string_view kNetworks = "FI+R";
constexpr std::string_view kMailDoors = "QROBU";
constexpr std::string_view kFeatures = "C\x9F*$TNG%";
constexpr std::array<std::string_view, 8> kHours = {"24 Hours",    "24hrs",      "18:00-07:00",
                                                    "21:00-06:00", "Weekends",   "Mon-Fri",
                                                    "After hours", "19:00-05:00"};

constexpr std::array<std::string_view, 12> kTopics = {
    "shareware and utilities", "Amiga demos",       "programming echoes", "ham radio",
    "online games and doors",  "GIF art",           "Fidonet echomail",   "Christian fellowship",
    "CD-ROM collections",      "business software", "technical support",  "chess by mail"};

// Name k of the pattern: every combination once (a permutation keeps
// neighbours apart), then again with a round number, so names stay distinct
// and at most 30 characters for a million boards.
std::string NameOf(uint32_t k) {
    // 48 adjectives times 48 nouns times 8 suffixes gives 18432 combinations; k is widened to 64
    // bits so k * 7919 cannot overflow.
    constexpr uint32_t kCombos = kAdjectives.size() * kNouns.size() * kSuffixes.size();
    // 7919 shares no factor with 18432, so within each block of 18432 consecutive k every idx
    // occurs once. For example, k = 1 gives idx 7919, which splits into adjective 47, noun 20 and
    // suffix 3, while k = 0 gives the first adjective and noun with an empty suffix.
    const uint32_t idx = static_cast<uint32_t>((uint64_t{k} * 7919) % kCombos);
    const uint32_t round = k / kCombos;
    std::string name(kAdjectives[idx % kAdjectives.size()]);
    name += ' ';
    name += kNouns[(idx / kAdjectives.size()) % kNouns.size()];
    name += kSuffixes[idx / (kAdjectives.size() * kNouns.size())];
    // Round 0 gets no number and round 1 gets " 2". So k = 18432 gives idx 0 again, but the name
    // ends in " 2" and stays distinct from k = 0.
    if (round > 0) name += " " + std::to_string(round + 1);
    return name;
}

// A few distinct characters of the code set, in random order.
std::string Codes(Random& rng, std::string_view set, uint32_t most) {
    std::string out;
    // The loop rejects repeated characters, so set must hold at least count distinct characters or
    // it never ends. Every caller passes 3 for most, with sets of 4, 5 and 8 characters.
    const uint32_t count = 1 + rng.Below(most);
    while (out.size() < count) {
        char c = set[rng.Below(static_cast<uint32_t>(set.size()))];
        if (out.find(c) == std::string::npos) out += c;
    }
    return out;
}

// Returns n random decimal characters, keeping any leading zeros because the result is text.
std::string Digits(Random& rng, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += static_cast<char>('0' + rng.Below(10));
    return out;
}

std::string BlurbOf(uint32_t j) {
    // Each blurb is seeded from its own index, so blurb j does not depend on the board count or on
    // the main row generator.
    Random rng(0xB10Bu + j);
    std::vector<std::string> lines;
    lines.push_back("Home of the " + std::string(rng.Pick(kAdjectives)) + " " +
                    std::string(rng.Pick(kNouns)) + " echo, blurb number " + std::to_string(j) +
                    ".");
    const std::string first(rng.Pick(kTopics));
    // The second topic is drawn even when the rare word replaces it, so the rng calls after it
    // stay the same for every j.
    const std::string second(rng.Pick(kTopics));
    // One blurb in a hundred names the rare word, for searches that find few.
    lines.push_back("Specialising in " + first + " and " +
                    (j % 100 == 1 ? std::string(kSyntheticRareWord) + " spotting" : second) + ".");
    // Each extra line depends on the one before it: a value of 2 adds the lines-and-MB sentence
    // and the new-caller sentence, but not the sysop line.
    const uint32_t extra = rng.Below(4);
    if (extra >= 1)
        lines.push_back(std::to_string(1 + rng.Below(8)) + " lines, " +
                        std::to_string(40 + 40 * rng.Below(50)) + " MB online.");
    if (extra >= 2)
        lines.push_back("New callers get " + std::to_string(15 + 15 * rng.Below(4)) +
                        " minutes on their first call.");
    if (extra >= 3)
        lines.push_back("\xC4\xC4\xC4 Sysop: " + std::string(rng.Pick(kFirstNames)) +
                        " \xC4\xC4\xC4");
    return BlurbRecords(lines);
}

// Boards with a blurb share a pool that fits INDEX's 16-bit record numbers.
constexpr uint32_t kMaxBlurbs = (kMaxBlurbRecord + 1 - kBlurbLines) / kBlurbLines - 1;

}  // namespace

// Every early return goes through fail, which leaves a message naming the file in error and
// returns false. Files written before the failure stay on disk.
bool WriteSyntheticIssue(const std::string& dir, uint32_t boards, std::string& error) {
    const std::string base = dir + "/";
    auto fail = [&](const std::string& name) {
        error = "cannot write " + base + name;
        return false;
    };

    std::vector<DbfRow> areas;
    for (const Area& a : kAreas) {
        areas.push_back(
            {{std::string(a.code), std::string(a.desc), std::string(a.narr), std::string(a.fido)},
             false});
    }
    if (!WriteDbf(base + "areas.dbf", AreasFields(), areas)) return fail("areas.dbf");
    // A single live row holding the two fixed values.
    if (!WriteDbf(base + "control.dbf", ControlFields(), {{{"3", "1995"}, false}}))
        return fail("control.dbf");

    // Clamping to at least 1 keeps withBlurb % pool from dividing by zero when boards is 0.
    const uint32_t pool = std::max<uint32_t>(1, std::min(boards, kMaxBlurbs));
    // The placeholder takes the first slot of bbs.txt, so a blurb field of 0 points at it.
    // Generated blurb j starts at slot j + 1.
    std::string blurbs = BlurbRecords({"No further information is listed for this board."});
    // The size estimate is worked out in 64 bits so that a large pool cannot overflow it.
    blurbs.reserve(blurbs.size() + uint64_t{pool} * kBlurbLines * kBlurbRecordSize);
    for (uint32_t j = 0; j < pool; ++j) blurbs += BlurbOf(j);
    if (!WriteFileBytes(base + "bbs.txt", blurbs)) return fail("bbs.txt");

    // bbs.dbf is written after bbs.txt, so a failure here leaves the blurb file already written.
    DbfStreamWriter writer;
    if (!writer.Open(base + "bbs.dbf", BoardsFields())) return fail("bbs.dbf");
    Random rng(0x5EED0001u);
    // Busier areas first: area a is picked with weight 20 - a.
    std::vector<uint32_t> areaOfTicket;
    // The weights sum to 210, so the first area gets 20 tickets in 210 and the National area 1.
    // The constant 20 equals the table size, and each weight must stay above zero.
    for (uint32_t a = 0; a < kAreas.size(); ++a) areaOfTicket.insert(areaOfTicket.end(), 20 - a, a);

    // Each list opens with a heading line and a blank line before any board lines, and these count
    // toward the 200-line cap applied below.
    SpecialList fresh{"New Boards This Month", {}};
    SpecialList closed{"Closed Boards", {}};
    fresh.lines.push_back({0x1E, "New boards listed for the first time this month"});
    fresh.lines.push_back({0x1F, ""});
    closed.lines.push_back({0x4F, "Boards that closed since the last issue"});
    closed.lines.push_back({0x4F, ""});

    // One row is reused for every board. Every field from v[0] to v[13] is set on each pass, so
    // nothing carries over from the previous board, but BoardsFields must supply at least 14
    // fields.
    DbfRow row;
    row.values.resize(BoardsFields().size());
    uint32_t withBlurb = 0;
    for (uint32_t i = 0; i < boards; ++i) {
        const Area& area = kAreas[areaOfTicket[rng.Below(areaOfTicket.size())]];
        auto& v = row.values;
        row.deleted = rng.Percent(1);
        // About 1% of boards after the first repeat the name of a random earlier index. For i = 0
        // the && skips the Percent draw entirely.
        v[0] = (i > 0 && rng.Percent(1)) ? NameOf(rng.Below(i)) : NameOf(i);
        const std::string number = "555-" + Digits(rng, 4);
        // Most numbers look like "(011) 555-1234"; about 5% use the form "011-555-1234".
        v[1] = rng.Percent(95) ? "(" + std::string(area.code) + ") " + number
                               : std::string(area.code) + "-" + number;
        v[2] = area.code;
        v[3] = rng.Pick(kModems);
        v[4] = rng.Percent(40) ? "" : Codes(rng, kFeatures, 3);
        v[5] = rng.Percent(30) ? "" : Codes(rng, kNetworks, 3);
        v[6] = rng.Percent(50) ? "" : Codes(rng, kMailDoors, 3);
        v[7] = rng.Pick(kSoftware);
        v[8] = rng.Percent(5)
                   ? ""
                   : std::string(rng.Pick(kFirstNames)) + " " + std::string(rng.Pick(kLastNames));
        const std::string& nets = v[5];
        // The node is drawn for every row, even when no Fido address is written.
        const std::string node = std::to_string(1 + rng.Below(400));
        v[9] = nets.find('F') != std::string::npos
                   ? "5:71" + std::string(area.code.substr(1)) + "/" + node
                   : "";
        v[10] = nets.find('I') != std::string::npos ? std::to_string(100 + rng.Below(900)) : "";
        v[11] = nets.find('R') != std::string::npos
                    ? "6:" + std::to_string(rng.Below(60)) + "/" + std::to_string(rng.Below(200))
                    : "";
        v[12] = rng.Pick(kHours);
        if (rng.Percent(85)) {
            // Boards with a blurb take slots 1 to pool in turn and then wrap around. With a pool
            // of 3, they get 1, 2, 3, 1, ... times kBlurbLines, which assumes each blurb fills
            // exactly kBlurbLines records.
            v[13] = std::to_string(kBlurbLines * (1 + withBlurb % pool));
            ++withBlurb;
        } else {
            v[13] = "0";
        }
        if (!writer.Add(row)) return fail("bbs.dbf");

        std::string line = v[0];
        // The name is padded or cut to 32 characters so the phone numbers line up in a column.
        line.resize(32, ' ');
        line += v[1];
        // Each list stops growing at 200 lines, which leaves room for 198 boards after the two
        // opening lines.
        if (row.deleted && closed.lines.size() < 200) {
            closed.lines.push_back({0x47, line});
        } else if (!row.deleted && v[4].find('N') != std::string::npos &&
                   fresh.lines.size() < 200) {
            fresh.lines.push_back(
                {static_cast<uint8_t>(fresh.lines.size() % 2 ? 0x1B : 0x17), line});
        }
    }
    if (!writer.Close()) return fail("bbs.dbf");

    // The index and the text are built from the same list vector in the same order, so their
    // entries line up.
    const std::vector<SpecialList> lists = {fresh, closed};
    if (!WriteFileBytes(base + "special.inx", BuildSpecialIndex(lists))) return fail("special.inx");
    if (!WriteFileBytes(base + "special.txt", BuildSpecialText(lists))) return fail("special.txt");
    return true;
}
