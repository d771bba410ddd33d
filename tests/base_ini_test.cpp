// The INI reader and writer under the files users really have: every
// encoding and line end a Windows editor saves, damaged bytes, and sizes
// nobody should feed it.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "base/fileio.h"
#include "base/ini.h"
#include "test_util.h"

namespace {

std::string Utf16(const std::string &utf8, bool bigEndian = false) { return Utf16Bytes(utf8, bigEndian); }

std::string Get(const IniDoc &doc, const char *section, const char *key) {
    std::string v;
    return IniGet(doc, section, key, &v) ? v : "<absent>";
}

}  // namespace

// What comes in goes out: a document read and written back without a
// change is the same bytes, whatever its encoding and line ends, and the
// values read are the ones a user sees in an editor.
TEST(Ini, FilesComeBackByteForByteAndReadTheSame) {
    struct Case {
        const char *name;
        std::string bytes;
        IniEncoding encoding;
        const char *vol;  // [mon] vol as read
    };
    const Case cases[] = {
        {"UTF-8, CR LF", "[mon]\r\nvol=42\r\n", IniEncoding::Utf8, "42"},
        {"UTF-8, LF", "[mon]\nvol=42\n", IniEncoding::Utf8, "42"},
        {"UTF-8, CR only", "[mon]\rvol=42\r[opt]\rtab=3\r", IniEncoding::Utf8, "42"},
        {"mixed line ends", "[mon]\rvol=42\r\n\n[opt]\ntab=3\r\n", IniEncoding::Utf8, "42"},
        {"no last line end", "[mon]\r\nvol=42", IniEncoding::Utf8, "42"},
        {"UTF-8 mark", "\xEF\xBB\xBF[mon]\r\nvol= 42 \r\n", IniEncoding::Utf8Bom, "42"},
        {"UTF-16LE", Utf16("[mon]\r\nvol=42\r\n[dev]\r\nin=Micro « Yéti »\r\n"), IniEncoding::Utf16Le, "42"},
        {"UTF-16LE, CR only", Utf16("[mon]\rvol=42\r"), IniEncoding::Utf16Le, "42"},
        {"UTF-16BE", Utf16("[mon]\r\nvol=42\r\n", true), IniEncoding::Utf16Be, "42"},
        // Damage that must survive: a lone surrogate, a last odd byte, NUL
        // bytes, bytes that are no UTF-8.
        {"UTF-16LE, lone surrogate", Utf16("[mon]\r\nvol=42\r\nx=") + std::string("\x00\xD8\r\x00\n\x00", 6),
         IniEncoding::Utf16Le, "42"},
        {"UTF-16LE, odd length", Utf16("[mon]\r\nvol=42\r\n") + "\x41", IniEncoding::Utf16Le, "42"},
        {"NUL and stray bytes", std::string("[mon]\r\nvol=42\r\nx=\0\xFF\xC3\r\n", 22), IniEncoding::Utf8, "42"},
        {"empty", "", IniEncoding::Utf8, "<absent>"},
        {"mark only", "\xFF\xFE", IniEncoding::Utf16Le, "<absent>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IniDoc doc;
        IniParse(c.bytes, &doc);
        EXPECT_EQ(doc.encoding, c.encoding);
        EXPECT_EQ(Get(doc, "MON", "Vol"), c.vol);
        EXPECT_EQ(IniSerialize(doc), c.bytes);
    }
    IniDoc doc;
    IniParse(Utf16("[dev]\r\nin=Micro « Yéti »\r\n"), &doc);
    EXPECT_EQ(Get(doc, "dev", "in"), "Micro « Yéti »");
    IniParse("[opt]\rtab=3\r[mon]\rvol=7\r", &doc);
    EXPECT_EQ(Get(doc, "opt", "tab"), "3");
    EXPECT_EQ(Get(doc, "mon", "vol"), "7");
}

// Changed and added lines: the file keeps its encoding and each line its
// end; new lines take the file's first line end.
TEST(Ini, WritesKeepTheFilesEncodingAndLineEnds) {
    struct Case {
        const char *name;
        std::string before, after;
    };
    const Case cases[] = {
        {"UTF-16LE", Utf16("[mon]\r\nvol=42\r\n; note\r\n"), Utf16("[mon]\r\nvol=50\r\n; note\r\nnew=é\r\n[opt]\r\ntab=1\r\n")},
        {"UTF-16BE", Utf16("[mon]\nvol=42\n", true), Utf16("[mon]\nvol=50\nnew=é\n[opt]\ntab=1\n", true)},
        {"CR only", "[mon]\rvol=42\r", "[mon]\rvol=50\rnew=é\r[opt]\rtab=1\r"},
        {"mixed, first end wins", "[mon]\nvol=42\r\n", "[mon]\nvol=50\r\nnew=é\n[opt]\ntab=1\n"},
        {"no last line end", "[mon]\r\nvol=42", "[mon]\r\nvol=50\r\nnew=é\r\n[opt]\r\ntab=1\r\n"},
        {"new file", "", "[mon]\r\nvol=50\r\nnew=é\r\n[opt]\r\ntab=1\r\n"},
        {"UTF-8 mark", "\xEF\xBB\xBF[mon]\r\nvol=42\r\n", "\xEF\xBB\xBF[mon]\r\nvol=50\r\nnew=é\r\n[opt]\r\ntab=1\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IniDoc doc;
        IniParse(c.before, &doc);
        IniSet(&doc, "mon", "vol", "50");
        IniSet(&doc, "mon", "new", "é");
        IniSet(&doc, "opt", "tab", "1");
        EXPECT_EQ(IniSerialize(doc), c.after);
    }
}

TEST(Ini, ReadAndWriteRules) {
    IniDoc doc;
    IniParse("\xEF\xBB\xBF[a]\nk = v \n\n[b]\r\nk=2\r\n", &doc);
    std::string v;
    ASSERT_TRUE(IniGet(doc, "A", "K", &v));
    EXPECT_EQ(v, "v");
    IniSet(&doc, "a", "new", "x");
    IniSet(&doc, "b", "k", "3");
    IniSet(&doc, "c", "z", "1");
    // New lines go after a section's last key, before its blank lines.
    EXPECT_EQ(IniSerialize(doc), "\xEF\xBB\xBF[a]\nk = v \nnew=x\n\n[b]\r\nk=3\r\n[c]\nz=1\n");
    EXPECT_FALSE(IniGet(doc, "b", "missing", &v));

    // The first section of a name and the first line of a key count;
    // quotes around a value go.
    IniParse("[s]\r\nk=\"quoted\"\r\nk=second\r\n[S]\r\nk=other\r\nj=1\r\n", &doc);
    EXPECT_EQ(Get(doc, "s", "k"), "quoted");
    EXPECT_EQ(Get(doc, "s", "j"), "<absent>");
    const std::vector<IniEntry> entries = IniSectionEntries(doc, "S");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].key, "k");
    EXPECT_EQ(entries[1].value, "second");
    EXPECT_EQ(IniKeys(doc, "s"), (std::vector<std::string>{"k", "k"}));
}

TEST(Ini, IntegersNeverWrapAround) {
    struct Case {
        const char *text;
        int value;
    };
    const Case cases[] = {
        {"42abc", 42},
        {"abc", 0},
        {"", 0},
        {"-5", -5},
        {"  +7", 7},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999", INT_MAX},
        {"99999999999999999999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999999999999999999999", INT_MIN},
        {"1e9", 1},
    };
    for (const Case &c : cases) EXPECT_EQ(IniParseInt(c.text), c.value) << c.text;
}

// A file that cannot be read is never taken for a missing one, a file over
// the limit is not read at all, and neither is written over by a one-key
// write.
TEST(Ini, UnreadableAndOversizedFilesAreNeverRewritten) {
    const std::string dir = MakeTempFolder("ini_files");
    const std::string missing = dir + kPathSep + "missing.ini";
    const std::string folder = dir + kPathSep + "folder.ini";  // there, but no file to read
    const std::string atLimit = dir + kPathSep + "limit.ini";
    const std::string over = dir + kPathSep + "over.ini";
    const std::string huge = dir + kPathSep + "huge.ini";
    ASSERT_TRUE(CreateFolder(folder));
    // Just under the limit (room for the key written below), and one byte
    // over it.
    std::string limitText = "[opt]\r\ntab=2\r\n";
    limitText.resize(kIniMaxBytes - 16, '\n');
    WriteText(atLimit, limitText);
    limitText.resize(kIniMaxBytes + 1, '\n');
    WriteText(over, limitText);
    ASSERT_TRUE(MakeSparseFile(huge, 3LL << 30));  // 3 GiB of nothing

    struct Case {
        const std::string *path;
        FileRead read;
        bool writable;
    };
    const Case cases[] = {
        {&missing, FileRead::Missing, true},
        {&folder, FileRead::Unreadable, false},
        {&atLimit, FileRead::Ok, true},
        {&over, FileRead::TooLarge, false},
        {&huge, FileRead::TooLarge, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(*c.path);
        IniDoc doc;
        EXPECT_EQ(IniRead(*c.path, &doc), c.read);
        EXPECT_EQ(IniMayRewrite(c.read), c.writable);
        if (c.read != FileRead::Ok) {
            EXPECT_TRUE(doc.lines.empty());
        }
        const long long sizeBefore = RegularFileSize(*c.path);
        EXPECT_EQ(IniWriteString(*c.path, "opt", "skin", "4"), c.writable);
        if (!c.writable) {
            EXPECT_EQ(RegularFileSize(*c.path), sizeBefore);
        }
    }
    EXPECT_EQ(IniReadInt(atLimit, "opt", "tab", -1), 2);
    EXPECT_EQ(IniReadInt(atLimit, "opt", "skin", -1), 4);
    EXPECT_EQ(IniReadInt(over, "opt", "tab", -1), -1);  // refused: reads as empty
    std::string data = "x";
    EXPECT_EQ(ReadFileUpTo(huge, 16, &data), FileRead::TooLarge);
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(ReadFileUpTo(over, kIniMaxBytes + 1, &data), FileRead::Ok);  // a limit is inclusive
    EXPECT_EQ(data, limitText);
}
