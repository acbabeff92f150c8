// Values in and out of the store: types, defaults, deletes, the dump and the write hook, each
// checked both live and after the file is closed and opened again.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "StoreTestSupport.h"
#include "engine/store/KeyValueStore.h"

namespace vt {
namespace {

using testing::ScratchDir;

// Writes values through one store, reads them back, then closes it, opens the same directory and
// reads again, so a value has to hold in memory and in the file. Setup insists on a persistent
// store, without which the second reading would prove nothing. Several tests run one set of checks
// in two passes and reopen at the end of the first, so both readings meet the same expectations.
// The write hook is checked on the live store alone.
class KeyValueStoreTest : public ScratchDir {
 protected:
  void SetUp() override {
    // The base setup comes first, since Dir() is needed on the next line.
    ScratchDir::SetUp();
    ASSERT_TRUE(store.Open(Dir()));
    ASSERT_TRUE(store.IsPersistent());
  }
  void Reopen() {
    // Close empties the store's memory, so whatever is read after the open came from the file.
    store.Close();
    ASSERT_TRUE(store.Open(Dir()));
  }

  KeyValueStore store;
};

TEST_F(KeyValueStoreTest, ValuesOfEveryTypeRoundTripLiveAndAcrossReopen) {
  // The length is given because a plain C string would end at the zero byte and leave just "a".
  const std::string nul("a\0b", 3);
  // Pasted into a statement, this key would close the literal and drop the table; it must travel
  // as data.
  const std::string hostileKey = "x'); DROP TABLE kv; --";
  store.SetInt("int.min", INT_MIN);
  store.SetInt("int.max", INT_MAX);
  store.SetInt("int.zero", 0);
  store.SetInt64("int64.big", std::numeric_limits<std::int64_t>::min());
  store.SetFloat("float.tenth", 0.1f);
  store.SetFloat("float.negzero", -0.0f);
  store.SetFloat("float.max", std::numeric_limits<float>::max());
  store.SetFloat("float.inf", -std::numeric_limits<float>::infinity());
  // SQLite turns a NaN bound as a double into NULL, so this value needs a form of its own to come
  // back as a NaN.
  store.SetFloat("float.nan", std::numeric_limits<float>::quiet_NaN());
  store.SetString("text.empty", "");
  store.SetString("text.chinese", "继续游戏");
  store.SetString("text.nul", nul);
  store.SetString(hostileKey, "still here");
  store.SetString(nul, "key with a nul");
  store.SetInt("", 5);

  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "live" : "after reopen");
    EXPECT_EQ(store.GetInt("int.min", 1), INT_MIN);
    EXPECT_EQ(store.GetInt("int.max", 1), INT_MAX);
    EXPECT_EQ(store.GetInt("int.zero", 1), 0);
    EXPECT_EQ(store.GetInt64("int64.big", 1), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(store.GetFloat("float.tenth", 1), 0.1f);
    EXPECT_EQ(store.GetFloat("float.negzero", 1), 0.0f);
    // -0.0f equals 0.0f, so the comparison above cannot see a lost sign; the sign bit can.
    EXPECT_TRUE(std::signbit(store.GetFloat("float.negzero", 1)));
    EXPECT_EQ(store.GetFloat("float.max", 1), std::numeric_limits<float>::max());
    EXPECT_EQ(store.GetFloat("float.inf", 1), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(store.GetFloat("float.nan", 1)));
    EXPECT_EQ(store.GetString("text.empty", "default"), "");
    EXPECT_EQ(store.GetString("text.chinese"), "继续游戏");
    EXPECT_EQ(store.GetString("text.nul"), nul);
    EXPECT_EQ(store.GetString(hostileKey), "still here");
    EXPECT_EQ(store.GetString(nul), "key with a nul");
    EXPECT_EQ(store.GetInt(""), 5);
    // Four integers, five floats, three texts and the three odd keys make 15, so no two keys were
    // merged, not even the one with a zero byte.
    EXPECT_EQ(store.Dump().size(), 15u);
    if (pass == 0) Reopen();
  }
}

TEST_F(KeyValueStoreTest, AbsentKeysGiveTheDefaultAndCloseForgetsUntilReopen) {
  EXPECT_FALSE(store.HasKey("missing"));
  EXPECT_EQ(store.GetInt("missing"), 0);
  EXPECT_EQ(store.GetInt("missing", -7), -7);
  EXPECT_EQ(store.GetInt64("missing", 9), 9);
  EXPECT_EQ(store.GetFloat("missing"), 0.0f);
  EXPECT_EQ(store.GetFloat("missing", 2.5f), 2.5f);
  EXPECT_EQ(store.GetString("missing"), "");
  EXPECT_EQ(store.GetString("missing", "fallback"), "fallback");

  store.SetInt("coins", 3);
  store.Close();
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_FALSE(store.HasKey("coins"));
  EXPECT_EQ(store.GetInt("coins", -1), -1);
  ASSERT_TRUE(store.Open(Dir()));
  EXPECT_EQ(store.GetInt("coins", -1), 3);
}

// A key read as another type than it holds reads as the default; the key itself stays.
TEST_F(KeyValueStoreTest, ReadingAnotherTypeGivesTheDefault) {
  store.SetInt("i", 42);
  // One past the int range, 2147483648 with a 32-bit int: GetInt must fall back to its default and
  // not cut the value short.
  store.SetInt64("wide", std::int64_t{INT_MAX} + 1);
  store.SetFloat("f", 1.0f);
  store.SetString("s", "42");
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "live" : "after reopen");
    // An integer is not converted for a float read: 42 gives the default of -1, not 42.0.
    EXPECT_EQ(store.GetFloat("i", -1), -1);
    EXPECT_EQ(store.GetString("i", "d"), "d");
    EXPECT_EQ(store.GetInt("wide", -1), -1) << "does not fit an int";
    EXPECT_EQ(store.GetInt64("wide", -1), std::int64_t{INT_MAX} + 1);
    EXPECT_EQ(store.GetInt("f", -1), -1);
    EXPECT_EQ(store.GetString("f", "d"), "d");
    EXPECT_EQ(store.GetInt("s", -1), -1);
    EXPECT_EQ(store.GetFloat("s", -1), -1);
    for (const char* key : {"i", "wide", "f", "s"}) EXPECT_TRUE(store.HasKey(key)) << key;
    if (pass == 0) Reopen();
  }
}

// Rewrites that look alike in memory must still reach the file.
TEST_F(KeyValueStoreTest, RewritesChangingOnlyTypeOrSignAreStored) {
  // Text "1" and integer 1 print alike, and 0.0f equals -0.0f, so a store that skipped writes by
  // either comparison would keep the older value on disk.
  store.SetString("k", "1");
  store.SetInt("k", 1);
  store.SetFloat("z", 0.0f);
  store.SetFloat("z", -0.0f);
  // An equal rewrite may be skipped without harm, but the change to 5 after it must still get
  // through.
  store.SetInt("same", 4);
  store.SetInt("same", 4);
  store.SetInt("same", 5);
  Reopen();
  EXPECT_EQ(store.GetInt("k", -1), 1);
  EXPECT_EQ(store.GetString("k", "d"), "d");
  EXPECT_TRUE(std::signbit(store.GetFloat("z", 1)));
  EXPECT_EQ(store.GetInt("same"), 5);
}

TEST_F(KeyValueStoreTest, DeletesStayDeletedAndTheStoreKeepsWorkingAfterDeleteAll) {
  store.SetInt("a", 1);
  store.SetFloat("b", 2);
  store.SetString("c", "3");
  store.DeleteKey("b");
  // Deleting a key that does not exist is allowed and leaves the others alone.
  store.DeleteKey("never-there");
  EXPECT_FALSE(store.HasKey("b"));
  EXPECT_EQ(store.GetFloat("b", -1), -1);
  Reopen();
  EXPECT_TRUE(store.HasKey("a"));
  EXPECT_FALSE(store.HasKey("b"));
  EXPECT_TRUE(store.HasKey("c"));

  store.DeleteAll();
  EXPECT_TRUE(store.Dump().empty());
  Reopen();
  EXPECT_TRUE(store.Dump().empty());
  // The table has to survive DeleteAll, or this write would not be there after the reopen.
  store.SetInt("a", 10);
  Reopen();
  EXPECT_EQ(store.GetInt("a"), 10);
}

TEST_F(KeyValueStoreTest, DumpIsSortedByKeyWithValuesAsText) {
  store.SetString("zeta", "last");
  store.SetInt("alpha", -12);
  store.SetFloat("mid", 0.1f);
  // This is 2^53 + 1, which a double cannot hold; a detour through one would print a last digit of
  // 2.
  store.SetInt64("big", 9007199254740993);
  store.SetString("Upper", "case sorts first");
  // Keys sort by byte value, so capital U (85) comes before a (97). 0.1f prints as the shortest
  // text that reads back as the same float, not as 0.100000001.
  const std::vector<std::pair<std::string, std::string>> expected = {{"Upper", "case sorts first"},
                                                                     {"alpha", "-12"},
                                                                     {"big", "9007199254740993"},
                                                                     {"mid", "0.1"},
                                                                     {"zeta", "last"}};
  EXPECT_EQ(store.Dump(), expected);
  Reopen();
  EXPECT_EQ(store.Dump(), expected);
}

TEST_F(KeyValueStoreTest, OnWriteReportsEachChangeAfterItIsVisible) {
  std::vector<std::string> log;
  store.onWrite = [&](const std::string& key) {
    // The hook must see the state it reports, not the one before.
    std::string seen = key + " gone";
    // The hook calls back into the store, so the store must be ready for reads while it reports.
    for (const auto& [k, v] : store.Dump())
      if (k == key) seen = k + "=" + v;
    log.push_back(seen);
  };
  store.SetInt("a", 1);
  store.SetInt("a", 1);
  store.DeleteKey("missing");
  store.DeleteKey("a");
  store.SetString("b", "x");
  store.SetFloat("c", 0.5f);
  store.DeleteAll();
  // The equal rewrite of a is reported again, the delete of a missing key is not, and DeleteAll
  // reports the keys it removes one by one.
  const std::vector<std::string> expected = {"a=1", "a=1", "a gone", "b=x", "c=0.5", "b gone", "c gone"};
  EXPECT_EQ(log, expected);
}

}  // namespace
}  // namespace vt
