// The formats made for scripts, byte for byte: TSV, JSON and JSON lines in
// UTF-8 with every field of a board, the area's description, the blurb and
// the information page; read back by jq and Python where they are installed.
#include <cstdio>
#include <cstdlib>

#include "export_fixture.h"
#include "model/commands.h"

namespace exporttest {
namespace {

// Every field set, code page 437 bytes above 127 (0x82 é, 0x9F the "Free
// BBS" feature code), a comma in the sysop and a blurb.
TBbsRecord Cafe() {
    TBbsRecord r;
    r.NAME = "Caf\x82 Naud\x82";
    r.NUMBER = "011-555-1234";
    r.AREA_C = "011";
    r.BAUD = "V3";
    r.SPECIAL = "\x9F*";
    r.NETS = "FI";
    r.MAIL = "QB";
    r.SFWARE = "R";
    r.SYSOP = "Botha, Karel";
    r.FIDO = "5:7106/1";
    r.HOURS = "24 hours";
    r.INDEX = 1;
    return r;
}

// No blurb, no area, most fields empty; a tab, quotes and a backslash.
TBbsRecord Awkward() {
    TBbsRecord r;
    r.NAME = "Tab\tBoard";
    r.SYSOP = "Pat \"Q\" \\ Jones";
    return r;
}

// An area code that no area row begins with.
TBbsRecord Nowhere() {
    TBbsRecord r;
    r.NAME = "Nowhere";
    r.AREA_C = "099";
    r.NUMBER = "555";
    return r;
}

// bbs.txt: record 0 belongs to no board; the Café's blurb is records 1 to 5
// (padded, a backslash, an empty record inside, blank ones at the end).
const std::vector<std::string> kBlurbs = {
    "never shown", "   Welcome to Caf\x82 Naud\x82!", "Files in C:\\BBS", "", "Say \"hi\"", "",
};

TBoardList Boards() {
    TBoardList list;
    for (TBbsRecord r : {Cafe(), Awkward(), Nowhere()})
        list.push_back(std::make_unique<TBbsRecord>(r));
    return list;
}

const std::string kCafeInfo[] = {
    "Café Naudé is run by Botha, Karel",
    "and can be reached at 011-555-1234.",
    "The board is open 24 hours.",
    "Available networks are :-",
    " * Fidonet (5:7106/1)          * ILink",
    "The BBS Software is Remote Access,",
    "the modem type is CCITT V.32.",
    "Mail doors are QWK and Bluewave.",
    "Other features are :-",
    " * Free BBS                    * Subs or Ratios BBS",
};

const char kTsv[] =
    "name\tnumber\tarea_c\tbaud\tspecial\tnets\tmail\tsfware\tsysop\tfido\tilink\trsanet\thours"
    "\tindex\tarea\tblurb\tinfo\n"
    // Café
    "Café Naudé\t011-555-1234\t011\tV3\tƒ*\tFI\tQB\tR\tBotha, Karel\t5:7106/1\t\t\t24 hours"
    "\t1\tJohannesburg\tWelcome to Café Naudé!\\nFiles in C:\\\\BBS\\n\\nSay \"hi\""
    "\tCafé Naudé is run by Botha, Karel\\nand can be reached at 011-555-1234.\\n"
    "The board is open 24 hours.\\nAvailable networks are :-\\n"
    " * Fidonet (5:7106/1)          * ILink\\nThe BBS Software is Remote Access,\\n"
    "the modem type is CCITT V.32.\\nMail doors are QWK and Bluewave.\\n"
    "Other features are :-\\n * Free BBS                    * Subs or Ratios BBS\n"
    // Tab Board
    "Tab\\tBoard\t\t\t\t\t\t\t\tPat \"Q\" \\\\ Jones\t\t\t\t\t0\t\t"
    "\tTab\\tBoard is run by Pat \"Q\" \\\\ Jones\\nand can be reached at .\\n"
    "The board is open .\\nThe BBS Software is not listed,\\nthe modem type is not listed.\n"
    // Nowhere
    "Nowhere\t555\t099\t\t\t\t\t\t\t\t\t\t\t0\t\t"
    "\tNowhere has no listed Sysop\\nand can be reached at 555.\\nThe board is open .\\n"
    "The BBS Software is not listed,\\nthe modem type is not listed.\n";

const std::string kCafeJson =
    R"({"name":"Café Naudé","number":"011-555-1234","area_c":"011","baud":"V3",)"
    R"("special":"ƒ*","nets":"FI","mail":"QB","sfware":"R","sysop":"Botha, Karel",)"
    R"("fido":"5:7106/1","ilink":"","rsanet":"","hours":"24 hours","index":1,)"
    R"("area":"Johannesburg",)"
    R"("blurb":["Welcome to Café Naudé!","Files in C:\\BBS","","Say \"hi\""],)"
    R"("info":["Café Naudé is run by Botha, Karel","and can be reached at 011-555-1234.",)"
    R"("The board is open 24 hours.","Available networks are :-",)"
    R"(" * Fidonet (5:7106/1)          * ILink","The BBS Software is Remote Access,",)"
    R"("the modem type is CCITT V.32.","Mail doors are QWK and Bluewave.",)"
    R"("Other features are :-"," * Free BBS                    * Subs or Ratios BBS"]})";
const std::string kAwkwardJson =
    R"({"name":"Tab\tBoard","number":"","area_c":"","baud":"","special":"","nets":"",)"
    R"("mail":"","sfware":"","sysop":"Pat \"Q\" \\ Jones","fido":"","ilink":"","rsanet":"",)"
    R"("hours":"","index":0,"area":"","blurb":[],)"
    R"("info":["Tab\tBoard is run by Pat \"Q\" \\ Jones","and can be reached at .",)"
    R"("The board is open .","The BBS Software is not listed,",)"
    R"("the modem type is not listed."]})";
const std::string kNowhereJson =
    R"({"name":"Nowhere","number":"555","area_c":"099","baud":"","special":"","nets":"",)"
    R"("mail":"","sfware":"","sysop":"","fido":"","ilink":"","rsanet":"","hours":"",)"
    R"("index":0,"area":"","blurb":[],)"
    R"("info":["Nowhere has no listed Sysop","and can be reached at 555.",)"
    R"("The board is open .","The BBS Software is not listed,",)"
    R"("the modem type is not listed."]})";

class ScriptFormats : public ExportTest {
  protected:
    void SetUp() override {
        ExportTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(bbstest::WriteBlurbs((data_ / "bbs.txt").string(), kBlurbs));
    }

    std::string Exported(TExportFormat command, const char* fileName) {
        const std::optional<TExportOutcome> outcome = Export(command, Boards());
        EXPECT_TRUE(outcome && outcome->End == TExportEnd::Written);
        if (outcome) {
            EXPECT_EQ(outcome->FileName, fileName);
        }
        return Out(fileName);
    }

    // What a command prints for the file, or nothing when the tool is missing.
    std::optional<std::string> Tool(const std::string& check, const std::string& command) {
        if (std::system((check + " >/dev/null 2>&1").c_str()) != 0) return std::nullopt;
        std::string out;
        FILE* p = popen(command.c_str(), "r");
        if (p == nullptr) return std::nullopt;
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        EXPECT_EQ(pclose(p), 0) << command;
        return out;
    }

    std::string Path(const char* fileName) const { return (work_ / fileName).string(); }
};

TEST_F(ScriptFormats, TsvHasAHeaderAndOneEscapedLinePerBoard) {
    EXPECT_EQ(Exported(TExportFormat::Tsv, kTsvFileName), kTsv);
}

TEST_F(ScriptFormats, JsonIsOneArrayAndJsonLinesOneObjectPerLine) {
    EXPECT_EQ(Exported(TExportFormat::Json, kJsonFileName),
              "[\n" + kCafeJson + ",\n" + kAwkwardJson + ",\n" + kNowhereJson + "\n]\n");
    EXPECT_EQ(Exported(TExportFormat::JsonLines, kJsonLinesFileName),
              kCafeJson + "\n" + kAwkwardJson + "\n" + kNowhereJson + "\n");
}

// Hostile bytes in a field: none reaches the output raw in any script
// format, where the output is often a terminal.
TEST_F(ScriptFormats, NoControlByteOfAFieldIsWrittenRaw) {
    struct Case {
        std::string sysop;
        std::string tsv;   // the sysop cell
        std::string json;  // the sysop string, quotes left out
    } cases[] = {
        // Retitles the terminal, then clears it.
        {"\x1B]2;owned\x07\x1B[2J", "\\x1b]2;owned\\x07\\x1b[2J",
         "\\u001b]2;owned\\u0007\\u001b[2J"},
        {std::string("a\0b", 3), "a\\x00b", "a\\u0000b"},
        {"\x01\x08\x0B\x0C\x1F", "\\x01\\x08\\x0b\\x0c\\x1f", "\\u0001\\u0008\\u000b\\u000c\\u001f"},
        {"del\x7F", "del\\x7f", "del\\u007f"},
        {"cr\rlf\ntab\t", "cr\\rlf\\ntab\\t", "cr\\rlf\\ntab\\t"},
        // A backslash before an x stays told apart from an escape.
        {"\\x1b", "\\\\x1b", "\\\\x1b"},
        // Code page 437's upper half is letters, not C1 controls.
        {"\x9B\x85", "\xC2\xA2\xC3\xA0", "\xC2\xA2\xC3\xA0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tsv);
        TBbsRecord r;
        r.NAME = "X";
        r.SYSOP = c.sysop;
        TBoardList list;
        list.push_back(std::make_unique<TBbsRecord>(r));
        ASSERT_TRUE(Export(TExportFormat::Tsv, list));
        ASSERT_TRUE(Export(TExportFormat::Json, list));
        ASSERT_TRUE(Export(TExportFormat::JsonLines, list));
        const std::string tsv = Out(kTsvFileName);
        const std::string json = Out(kJsonFileName);
        const std::string jsonl = Out(kJsonLinesFileName);
        EXPECT_NE(tsv.find("\nX\t\t\t\t\t\t\t\t" + c.tsv + "\t"), std::string::npos) << tsv;
        EXPECT_NE(jsonl.find("\"sysop\":\"" + c.json + "\""), std::string::npos) << jsonl;
        EXPECT_NE(json.find("\"sysop\":\"" + c.json + "\""), std::string::npos) << json;
        // Only the formats' own tabs and line ends are control bytes.
        for (const std::string* out : {&tsv, &json, &jsonl})
            for (char b : *out) {
                const auto u = static_cast<unsigned char>(b);
                EXPECT_TRUE((u >= 0x20 && u != 0x7F) || b == '\n' || (b == '\t' && out == &tsv))
                    << "raw byte " << static_cast<int>(u);
            }
    }
}

// A list with notes (a comparison of two issues): every board carries its
// change, and a changed one the earlier values of what changed, by the same
// names, in UTF-8 like the rest; the blurb as its lines.
TEST_F(ScriptFormats, NotesAddTheChangeAndTheEarlierValues) {
    TExportOptions options;
    options.Notes = [](std::size_t i) {
        TBoardNote note;
        note.Change = i == 0 ? "changed" : i == 1 ? "new" : "moved";
        if (i == 0) {
            note.Was = {{kColSysop, "Botha, K\x82"}, {kColHours, "9 \"to\" 5"}};
            note.WasBlurb = std::vector<std::string>{"  Old\tline ", ""};
        } else if (i == 2) {
            note.Was = {{kColNumber, "444"}};
        }
        return note;
    };
    const std::string was0 =
        R"({"sysop":"Botha, Ké","hours":"9 \"to\" 5","blurb":["Old\tline",""]})";
    ASSERT_TRUE(Export(TExportFormat::JsonLines, Boards(), options));
    const std::string jsonl = Out(kJsonLinesFileName);
    const auto tail = [](std::string object) { return object.substr(0, object.size() - 1); };
    EXPECT_EQ(jsonl, tail(kCafeJson) + R"(,"change":"changed","was":)" + was0 + "}\n" +
                         tail(kAwkwardJson) + R"(,"change":"new"})" + "\n" + tail(kNowhereJson) +
                         R"(,"change":"moved","was":{"number":"444"}})" + "\n");

    ASSERT_TRUE(Export(TExportFormat::Tsv, Boards(), options));
    const std::string tsv = Out(kTsvFileName);
    const std::string header = tsv.substr(0, tsv.find('\n'));
    EXPECT_TRUE(header.ends_with("\tinfo\tchange\twas")) << header;
    const std::string cafe = tsv.substr(header.size() + 1, tsv.find('\n', header.size() + 1) -
                                                                header.size() - 1);
    // The earlier values are the JSON object, escaped as every cell is.
    EXPECT_TRUE(cafe.ends_with(
        "\tchanged\t" R"({"sysop":"Botha, Ké","hours":"9 \\"to\\" 5","blurb":["Old\\tline",""]})"))
        << cafe;

    // Without notes, neither is written.
    ASSERT_TRUE(Export(TExportFormat::Json, Boards()));
    EXPECT_EQ(Out(kJsonFileName).find("\"change\""), std::string::npos);
}

// INDEX is the record the blurb starts at, read as unsigned: the exports
// give that number, and the blurb found there.
TEST_F(ScriptFormats, IndexIsTheRecordTheBlurbIsReadFrom) {
    std::vector<std::string> records(32775, "");
    records[32770] = "far blurb";
    ASSERT_TRUE(bbstest::WriteBlurbs((data_ / "bbs.txt").string(), records));
    const struct {
        int16_t stored;
        const char* exported;
        const char* blurb;
    } cases[] = {
        {0, "0", "[]"},
        {32767, "32767", "[\"\",\"\",\"\",\"far blurb\"]"},
        {static_cast<int16_t>(32768), "32768", "[\"\",\"\",\"far blurb\"]"},
        {static_cast<int16_t>(32770), "32770", "[\"far blurb\"]"},
        {static_cast<int16_t>(65535), "65535", "[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exported);
        TBbsRecord r;
        r.NAME = "X";
        r.INDEX = c.stored;
        TBoardList list;
        list.push_back(std::make_unique<TBbsRecord>(r));
        ASSERT_TRUE(Export(TExportFormat::JsonLines, list));
        ASSERT_TRUE(Export(TExportFormat::Tsv, list));
        const std::string json = Out(kJsonLinesFileName);
        EXPECT_NE(json.find(std::string("\"index\":") + c.exported + ",\"area\":\"\",\"blurb\":" +
                            c.blurb + ","),
                  std::string::npos)
            << json;
        EXPECT_NE(Out(kTsvFileName).find(std::string("\t") + c.exported + "\t\t"),
                  std::string::npos);
    }
}

// Other readers agree: the values come back as the program holds them, in
// UTF-8.
TEST_F(ScriptFormats, JqAndPythonReadThemBack) {
    Exported(TExportFormat::Json, kJsonFileName);
    Exported(TExportFormat::JsonLines, kJsonLinesFileName);
    Exported(TExportFormat::Tsv, kTsvFileName);
    const std::string names = "Café Naudé\nTab\tBoard\nNowhere\n";
    if (auto jq = Tool("jq --version", "jq -r '.[].name' " + Path(kJsonFileName))) {
        EXPECT_EQ(*jq, names);
    }
    if (auto jq = Tool("jq --version", "jq -r '.info | length' " + Path(kJsonLinesFileName))) {
        EXPECT_EQ(*jq, "10\n5\n5\n");
    }
    if (auto jq =
            Tool("jq --version", "jq -r '.[0].blurb[1], .[1].sysop' " + Path(kJsonFileName))) {
        EXPECT_EQ(*jq, "Files in C:\\BBS\nPat \"Q\" \\ Jones\n");
    }

    const std::string script =
        "import json, sys\n"
        "a = json.load(open(sys.argv[1], encoding='utf-8'))\n"
        "b = [json.loads(l) for l in open(sys.argv[2], encoding='utf-8')]\n"
        "assert a == b, 'json and jsonl differ'\n"
        "rows = open(sys.argv[3], encoding='utf-8').read().split('\\n')\n"
        "head = rows[0].split('\\t')\n"
        "assert head == list(a[0].keys()), head\n"
        "for row, board in zip(rows[1:], a):\n"
        "    cells = row.split('\\t')\n"
        "    assert len(cells) == len(head), cells\n"
        "    assert cells[head.index('hours')] == board['hours']\n"
        "for board in a: print(board['name'] + '|' + board['sysop'] + '|' + board['area'])\n";
    ASSERT_TRUE(bbstest::WriteFile(Path("check.py"), script));
    if (auto py = Tool("python3 --version",
                       "python3 " + Path("check.py") + " " + Path(kJsonFileName) + " " +
                           Path(kJsonLinesFileName) + " " + Path(kTsvFileName))) {
        EXPECT_EQ(
            *py,
            "Café Naudé|Botha, Karel|Johannesburg\nTab\tBoard|Pat \"Q\" \\ Jones|\nNowhere||\n");
    }
}

}  // namespace
}  // namespace exporttest
