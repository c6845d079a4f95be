// The copy of the ledger on a PostgreSQL server: whole, once, and never over another one's.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/key_file.h"
#include "core/texts.h"
#include "ledger/copy/ledger_copier.h"
#include "ledger/copy/ledger_copy.h"
#include "ledger/ledger_reader.h"
#include "ledger/ledger_start.h"
#include "ledger/ledger_writer.h"
#include "tests/support/command_line_rig.h"
#include "tests/support/ledger_home.h"
#include "tests/support/postgres_server.h"

namespace tutti::testing {
namespace {

struct LedgerCopies : ::testing::Test {
  Texts here(const std::string& sql) const { return ask_ledger(rig.home.path(), sql); }
  int push() { return rig.run("ledger push --to " + server.url()); }
  std::int64_t count(const std::string& table) const {
    return std::stoll(server.ask("SELECT count(*) FROM tutti." + table)[0]);
  }
  // All rows of all tables are the same on both sides.
  void expect_whole() const {
    for (const auto& table : ledger_schema::chained()) {
      const std::string what = table.names(0, table.columns.size()) + " FROM ";
      const Texts rows = here("SELECT " + what + std::string{table.name} + " ORDER BY seq");
      EXPECT_EQ(server.ask("SELECT " + what + "tutti." + std::string{table.name} + " ORDER BY seq"), rows);
      EXPECT_FALSE(rows.empty()) << table.name;
    }
    EXPECT_EQ(
        server.ask("SELECT n, first_seq, last_seq, format, t, encode(hash, 'hex') FROM tutti.commit_log "
                   "ORDER BY n"),
        here("SELECT n, first_seq, last_seq, format, t, lower(hex(hash)) FROM commit_log ORDER BY n"));
  }
  // Stores so many requests in parts of 500, and gives the first a fill and a note that is hard to copy.
  void store(int requests) {
    KeyFile key{rig.home.key_file()};
    const auto ledger = LedgerWriter::open({rig.home.path(), "test"}, **key.find_or_create(), rig.clock);
    ASSERT_TRUE(ledger);
    (*ledger)->know(1, {"10.0.0.9:443", "BOB", 81});
    Ledger::Mark first = 0;
    for (int part = 0; part < requests; part += 500) {
      std::vector<LedgerRequest> some;
      for (int i = part; i < std::min(requests, part + 500); ++i)
        some.push_back(
            {.id = first_id + i, .sender = 1, .symbol = "EURUSD", .side = operation::buy, .lots = 0.25});
      const auto mark =
          (*ledger)->store({.symbol = "EURUSD", .total = requests * 0.25, .price_at_click = 1.08467},
                           static_cast<std::size_t>(requests), std::move(some), first);
      if (first == 0) first = mark;
      ASSERT_EQ((*ledger)->wait(mark, 10s), Ledger::Stored::yes);
    }
    (*ledger)->note({.request = first_id,
                     .sender = 1,
                     .state = LedgerState::filled,
                     .note = R"({"a\,b'} NULL)",
                     .execution = "E1",
                     .filled = 0.25,
                     .price = 1.08515,
                     .realised = Realised{-1.25, 0.0}});
    (*ledger)->note({.request = first_id + 1, .sender = 1, .state = LedgerState::unknown, .reason = "late"});
    ASSERT_TRUE((*ledger)->flush(10s));
    first_id += requests;
  }

  CommandLineRig rig;
  PostgresServer server;
  RequestId first_id = 1'000'000;  // of what is stored next
};

TEST_F(LedgerCopies, HaveWhatTheLedgerHasOnce) {
  EXPECT_EQ(push(), 3);
  EXPECT_NE(rig.err.find("there is no ledger in this folder yet"), std::string::npos) << rig.err;
  EXPECT_EQ(rig.run("order --buy EURUSD --amount 0.9 --rule equal --accounts 500101,500102,500103"), 0);
  EXPECT_EQ(rig.run("--yes close --symbol EURUSD --accounts 500103"), 0);
  EXPECT_EQ(push(), 0) << rig.err;
  expect_whole();
  store(3);
  EXPECT_EQ(rig.run("--json ledger push --to " + server.url()), 0) << rig.err;
  const Json pushed = Json::parse(rig.out)["pushed"][0];
  EXPECT_GT(pushed["commits"], 0);
  EXPECT_GE(pushed["rows"], 3 + 1 + 1 + 2 + 1);
  expect_whole();
  EXPECT_EQ(push(), 0);
  EXPECT_EQ(rig.out, "0 commits with 0 rows were copied\n");
  // Another terminal's, on the same server, by who may only add and read.
  server.ask(
      "CREATE ROLE clerk LOGIN; GRANT USAGE ON SCHEMA tutti TO clerk; GRANT SELECT, INSERT ON ALL TABLES IN "
      "SCHEMA tutti TO clerk");
  std::string clerk = server.url();
  clerk.replace(clerk.find("tutti@"), 5, "clerk");
  CommandLineRig other;
  EXPECT_EQ(other.run("order --sell XAUUSD --amount 0.2 --rule equal --accounts 500101"), 0) << other.err;
  EXPECT_EQ(other.run("ledger push --to " + clerk), 0) << other.err;
  EXPECT_EQ(count("ledger"), 2);
  EXPECT_EQ(
      server.ask("SELECT ticket, account, open_or_close, symbol, side, lots, price > 0 FROM tutti.fills "
                 "WHERE account IN ('81', '500103') OR symbol = 'XAUUSD' ORDER BY symbol, ticket"),
      (Texts{"1|500103|open|EURUSD|buy|0.3|t", "2|500103|close|EURUSD|sell|0.3|t",
             "3|81|open|EURUSD|buy|0.25|t", "1|500101|open|XAUUSD|sell|0.2|t"}));
  EXPECT_EQ(server.ask("SELECT sum(lots), count(DISTINCT ledger) FROM tutti.fills"), Texts{"1.65|2"});
  EXPECT_EQ(server.ask("SELECT price, profit, commission FROM tutti.fills WHERE account = '81'"),
            Texts{"1.08515|-1.25|0"});
  EXPECT_EQ(server.ask("SELECT ticket, kind, symbol, lots, requests, fills, filled, price_at_click FROM "
                       "tutti.tickets ORDER BY symbol, ticket"),
            (Texts{"1|open|EURUSD|0.9|3|3|0.9|1.08462", "2|close|EURUSD|0.3|1|1|0.3|",
                   "3|open|EURUSD|0.75|3|1|0.25|1.08467", "1|open|XAUUSD|0.2|1|1|0.2|2350"}));
  EXPECT_EQ(server.ask("SELECT request, account, symbol, lots, state, why FROM tutti.open_unknowns"),
            Texts{"1000001|81|EURUSD|0.25|UNKNOWN|late"});
  server.ask("UPDATE tutti.version SET version = 9");
  EXPECT_EQ(push(), 3);
  EXPECT_NE(rig.err.find("is of version 9"), std::string::npos) << rig.err;
}

// Wherever a page is broken off it is repeated, and what stands there is whole in the end.
TEST_F(LedgerCopies, SurviveTheLossOfTheServerAfterEveryStatement) {
  store(1200);
  const auto target = CopyTarget::of(server.url());
  ASSERT_TRUE(target);
  LedgerReader reader{rig.home.path(), rig.home.key_file()};
  const auto file = reader.open();
  ASSERT_TRUE(file);
  constexpr int restart = 10;
  const std::string rows = here("SELECT max(last_seq) FROM commit_log")[0];
  bool lost = true;
  int steps = 0;
  for (int at = 1; lost; ++at) {
    SCOPED_TRACE(at);
    server.ask("DROP SCHEMA IF EXISTS tutti CASCADE");
    LedgerCopy copy{**file, *target, [] { return false; }};
    lost = false;
    steps = 0;
    copy.on_step = [&] {
      if (++steps != at) return;
      lost = true;
      // Once the whole server, between the rows of a page.
      if (at == restart) return server.kill();
      server.end_connections();
    };
    auto pushed = copy.push();
    if (at == restart) {
      ASSERT_FALSE(pushed);
      server.start();
      pushed = copy.push();
    }
    ASSERT_TRUE(pushed) << pushed.error().text;
    EXPECT_EQ(std::to_string(pushed->rows), rows);
    expect_whole();
  }
  // Two pages: each with all that begins and ends it.
  EXPECT_GT(steps, 20);
}

// A home that was put back from a backup goes on under an id of its own; what the server has stays.
TEST_F(LedgerCopies, OfARestoredHomeBeginAnew) {
  const std::filesystem::path home = rig.home.path();
  const std::string order = "order --buy EURUSD --rule equal --accounts 500101,500102 --amount ";
  EXPECT_EQ(rig.run(order + "0.2"), 0);
  EXPECT_EQ(push(), 0);
  EXPECT_EQ(rig.run(order + "0.4"), 0);
  const std::string backup = (home / "backup.db").string();
  EXPECT_EQ(rig.run("ledger backup " + backup), 0);
  EXPECT_EQ(rig.run(order + "0.6"), 0);
  EXPECT_EQ(push(), 0);
  const auto rows = [&] {
    return server.ask(
        "SELECT ledger, seq, request, exec_id, lots, t_here FROM tutti.fill ORDER BY ledger, seq");
  };
  const Texts before = rows();
  const std::int64_t commits = count("commit_log");
  const std::string common =
      ask_ledger(home,
                 "SELECT last_seq FROM commit_log WHERE n = (SELECT max(n) FROM "
                 "commit_log WHERE last_seq < (SELECT seq FROM ticket WHERE n = 3))")[0];
  // While it has less than the server, and once it has more.
  for (const bool gone_on : {false, true}) {
    SCOPED_TRACE(gone_on);
    for (const char* file : {"ledger.db", "ledger.db-wal", "ledger.db-shm"})
      std::filesystem::remove(home / file);
    std::filesystem::copy(backup, home / "ledger.db");
    if (gone_on) {
      EXPECT_EQ(rig.run(order + "0.8 --override seen"), 0);
      EXPECT_EQ(rig.run(order + "1"), 0);
    }
    EXPECT_EQ(push(), 1);
    EXPECT_NE(rig.err.find("put back from a backup"), std::string::npos) << rig.err;
    EXPECT_EQ(here("SELECT lower(hex(parent)), forked_at FROM ledger ORDER BY rowid DESC LIMIT 1"),
              Texts{here("SELECT lower(hex(id)) FROM ledger ORDER BY rowid LIMIT 1")[0] + "|" + common});
    EXPECT_EQ(push(), 0) << rig.err;
  }
  const Texts after = rows();
  for (const std::string& row : before)
    EXPECT_EQ(std::count(after.begin(), after.end(), row), 1) << row;
  // Two fills of each order, and the two that the home had lost are read back from the dealing server.
  EXPECT_EQ(after.size(), before.size() + 6);
  EXPECT_EQ(count("commit_log"),
            commits + std::stoll(here("SELECT count(*) FROM commit_log WHERE first_seq > " + common)[0]));
  // What refers to rows of the parent finds them, and no other.
  EXPECT_EQ(
      server.ask("SELECT t.lots, t.filled, l.parent IS NULL FROM tutti.tickets t JOIN tutti.ledger l ON l.id "
                 "= t.ledger ORDER BY 1"),
      (Texts{"0.2|0.2|t", "0.4|0.4|t", "0.6|0.6|t", "0.8|0.8|f", "1|1.0|f"}));
  EXPECT_EQ(rig.run("ledger check"), 0) << rig.out;
}

TEST_F(LedgerCopies, GoOnWhileATerminalRuns) {
  store(3);
  server.kill();
  {
    LedgerCopier copier{rig.home.path(), rig.home.key_file(), *CopyTarget::of(server.url())};
    EXPECT_FALSE(copier.flush(30s));
    copier.wake();
    EXPECT_FALSE(copier.flush(30s));
    Texts told = copier.take_notices();
    ASSERT_EQ(told.size(), 1U);
    EXPECT_NE(told[0].find("can't be copied to " + server.url()), std::string::npos) << told[0];
    server.start();
    EXPECT_TRUE(copier.flush(30s));
    expect_whole();
    EXPECT_EQ(copier.take_notices(), Texts{"The ledger is copied to " + server.url() + " again"});
    server.end_connections();
    store(2);
    EXPECT_TRUE(copier.flush(30s));
    expect_whole();
    EXPECT_EQ(copier.take_notices(), Texts{});
    // Another home's rows under its id: nothing is added, and it stops.
    server.ask("UPDATE tutti.commit_log SET hash = 'x' WHERE n = (SELECT max(n) FROM tutti.commit_log)");
    EXPECT_FALSE(copier.flush(30s));
    EXPECT_FALSE(copier.flush(30s));
    told = copier.take_notices();
    ASSERT_EQ(told.size(), 1U);
    EXPECT_NE(told[0].find("tuttictl ledger push --to"), std::string::npos) << told[0];
    server.ask("DROP SCHEMA tutti CASCADE");
  }
  rig.home.write("manage/ledger-copy.toml", "# always\nto = \"" + server.url() + "\"\n");
  EXPECT_EQ(rig.run("order --buy EURUSD --amount 0.2 --rule equal --accounts 500101,500102"), 0) << rig.err;
  // A terminal that closes waits for the copy a second, which may be too short here; the next one goes on.
  const auto all = here("SELECT max(n) FROM commit_log");
  for (int runs = 0; runs < 30 && server.ask("SELECT max(n) FROM tutti.commit_log") != all; ++runs)
    EXPECT_EQ(rig.run("journal 500101"), 0) << rig.err;
  expect_whole();
  for (const auto& [text, says] : {std::pair{"to = 7", "line 1"},
                                   {"\nfrom = \"x\"", "to"},
                                   {"to = \"postgresql://bob:Hidden1@db/x\"", "~/.pgpass"}}) {
    rig.home.write("manage/ledger-copy.toml", text);
    EXPECT_EQ(rig.run("accounts"), 3);
    EXPECT_NE(rig.err.find("ledger-copy.toml"), std::string::npos) << rig.err;
    EXPECT_NE(rig.err.find(says), std::string::npos) << rig.err;
    EXPECT_EQ(rig.err.find("Hidden1"), std::string::npos) << rig.err;
  }
}

TEST(CopyTarget, IsVerifiedAndTellsNoPassword) {
  const struct {
    const char* url;
    const char* mode;  // of TLS that is asked for; nullptr: it is refused
    const char* says;
  } urls[] = {
      {"postgresql://bob@db.example.com/trading", "verify-full", ""},
      {"postgresql://bob@db.example.com/trading?sslmode=verify-full", "verify-full", ""},
      {"postgresql://bob@localhost/trading?sslmode=disable", "disable", ""},
      {"postgresql://bob@127.1.2.3/trading", "", ""},
      {"postgresql://bob@[::1]:5433/trading", "", ""},
      {"postgresql:///trading?host=/run/postgresql", "", ""},
      {"postgresql://bob:Hidden1@localhost/trading", nullptr, "~/.pgpass"},
      {"postgresql://bob@localhost/trading?password=Hidden1", nullptr, "~/.pgpass"},
      {"postgresql://bob:Hidden1@[db/trading", nullptr, "no URL"},
      {"password=Hidden1", nullptr, "no URL"},
      {"postgresql://bob@db.example.com/trading?sslmode=require", nullptr, "sslmode=require"},
      {"postgresql://bob@127.0.0.1.example.com/trading?sslmode=prefer", nullptr, "sslmode=prefer"},
      {"postgresql://bob@localhost,10.0.0.1/trading?sslmode=verify-ca", nullptr, "sslmode=verify-ca"},
      {"postgresql://bob@localhost/trading?hostaddr=10.0.0.1&sslmode=allow", nullptr, "sslmode=allow"},
      {"postgresql://localhost/trading?service=other", nullptr, "service"}};
  CommandLineRig rig;
  for (const auto& [url, mode, says] : urls) {
    SCOPED_TRACE(url);
    const auto target = CopyTarget::of(url);
    ASSERT_EQ(target.has_value(), mode != nullptr);
    if (target) {
      std::map<std::string, std::string> options{target->options().begin(), target->options().end()};
      EXPECT_EQ(options["sslmode"], mode);
      EXPECT_EQ(options["gssencmode"], mode == std::string{"verify-full"} ? "disable" : "");
      continue;
    }
    EXPECT_NE(target.error().find(says), std::string::npos) << target.error();
    EXPECT_EQ(rig.run("ledger push --to " + std::string{url}), 2);
    EXPECT_EQ((rig.out + rig.err).find("Hidden1"), std::string::npos) << rig.err;
  }
}

}  // namespace
}  // namespace tutti::testing
