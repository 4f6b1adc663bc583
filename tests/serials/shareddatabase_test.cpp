#include "serials/fields.h"
#include "serials/pgtestdatabase.h"
#include "serials/postgres/pgclaims.h"
#include "serials/postgres/pgrecordsink.h"
#include "serials/postgres/pgsummary.h"
#include "serials/postgres/shareddatabase.h"
#include "serials/serialerrors.h"
#include "serials/yieldcards.h"
#include "workflows/production/productionrecord.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace korvex {

using namespace korvex::testing;

// Fault: a password reached a message, and from there a log or the screen,
// or got past the check spelled another way (a percent-encoded name, libpq's
// key=value settings) and was used; a refused string was told as a database
// that cannot be reached; a database that cannot be reached gave no reason.
TEST(PgConnection, EveryMessageSaysWhichDatabaseAndWhyButNoPassword) {
    const std::string secret = "The database URI postgres";
    const std::string unread = "The database connection string cannot be read and may hold";
    const struct {
        std::string uri, shown, message;
        bool refused = true;
    } cases[] = {
        {"postgresql://line:s3cret@db.example/korvex", "postgresql://line@db.example/korvex",
         secret + "ql://line@db.example/korvex holds a password"},
        {"postgres://line:s3cret@db/k?sslmode=require&password=s3cret",
         "postgres://line@db/k?sslmode=require", secret + "://line@db/k?sslmode=require holds"},
        {"postgresql:///k?password=s3cret&host=/run/pg", "postgresql:///k?host=/run/pg",
         secret + "ql:///k?host=/run/pg holds a password"},
        {"postgresql://db/k?pass%77ord=s3cret", "postgresql://db/k",
         secret + "ql://db/k holds a password"},
        {"postgresql://db/k?ssl%70assword=s3cret", "postgresql://db/k",
         secret + "ql://db/k holds a password"},
        {"host=db password=s3cret dbname='a b'", "dbname='a b' host=db",
         "The database connection string dbname='a b' host=db holds a password"},
        {"host=db password=my s3cret", "", unread},
        {"postgresql://db/k?password=s3cret=x", "postgresql://db/k", unread},
        {"postgresql://korvex@/k?host=/nonexistent", "postgresql://korvex@/k?host=/nonexistent",
         "Cannot connect to the database postgresql://korvex@/k?host=/nonexistent: connection "
         "to server on socket \"/nonexistent/.s.PGSQL.5432\" failed",
         false},
        {"host=/nonexistent dbname=k", "dbname=k host=/nonexistent",
         "Cannot connect to the database dbname=k host=/nonexistent: connection", false},
        {"k.example:5432", "k.example:5432", "\"k.example:5432\" is no database URI"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RedactDatabaseUri(c.uri), c.shown);
        const auto message = ::testing::AllOf(::testing::StartsWith(c.message),
                                              ::testing::Not(::testing::HasSubstr("s3cret")));
        if (c.refused) {
            EXPECT_THAT([&] { TPPgConnection connection(c.uri); },
                        ::testing::ThrowsMessage<EDatabaseUri>(message));
        } else {
            EXPECT_THAT([&] { TPPgConnection connection(c.uri); },
                        ::testing::ThrowsMessage<EDatabase>(message));
        }
    }
}

// Fault: a program wrote into tables of a schema it does not know.
// Fault: libpq's key=value settings, or server options of the string's own,
// lost the server's bound on a statement.
TEST(PgConnection, EveryConnectionStringKeepsTheBoundOfItsWaits) {
    const auto test = TPgTestDatabase::Make();
    if (!test) {
        GTEST_SKIP() << "PostgreSQL's server programs are not installed";
    }
    const std::string host = test->Uri().substr(test->Uri().find("?host=") + 6);
    for (const std::string& uri :
         {test->Uri() + "&options=-c%20work_mem%3D8MB",
          "host=" + host + " user=korvex dbname=postgres options='-c work_mem=8MB'"}) {
        EXPECT_EQ(TPPgConnection(uri, {1500, nullptr})
                      .Exec("SELECT current_setting('statement_timeout') || ' ' || "
                            "current_setting('work_mem')")
                      .Value(0, 0),
                  "1500ms 8MB")
            << uri;
    }
}

TEST(SharedDatabase, ANewerSchemaIsRefused) {
    const auto test = TPgTestDatabase::Make();
    if (!test) {
        GTEST_SKIP() << "PostgreSQL's server programs are not installed";
    }
    TPSharedDatabase(test->Uri()).Connection().Exec("UPDATE korvex_schema SET version = 4");
    EXPECT_THAT([&] { TPSharedDatabase again(test->Uri()); },
                ::testing::ThrowsMessage<EDatabase>(::testing::HasSubstr(
                    "schema version 4, and this program knows schema version 3: use a newer")));
}

// Fault: a record line lost a column, a column of the CSV record ended up as
// a loose value, or the summary counted cards of one station for another,
// missed the step a card failed at or a field's value.
TEST(SharedDatabase, RecordLinesOfEveryStationMakeTheSummary) {
    const auto test = TPgTestDatabase::Make();
    if (!test) {
        GTEST_SKIP() << "PostgreSQL's server programs are not installed";
    }
    const auto database = std::make_shared<TPSharedDatabase>(test->Uri());
    for (const auto& [station, time, step] : {std::tuple{"one", "2026-12-07T16:05:09+01:00", ""},
                                              {"one", "2026-12-07T17:00:00+01:00", "eeprom verify"},
                                              {"two", "2026-12-07T16:59:59+01:00", ""}}) {
        TProductionRow row;
        row.localTime = time;
        row.outcome = *step != '\0' ? "failed" : "good";
        row.failingStep = step;
        TRecordLine line;
        for (const std::string& value : ProductionRecordFields(row)) {
            line.push_back({ProductionRecordHeader()[line.size()], value});
        }
        line.push_back({"serial Serial1", "1007"});
        TPPgRecordSink(database, station).AppendRecord(line);
    }
    TPPgSerialClaims(database, "one").Claim(TPSerialSequence("C", Field()));
    EXPECT_EQ(database->Connection()
                  .Exec("SELECT count(*) FILTER (WHERE name = 'serial Serial1' AND value = '1007') "
                        "|| ' of ' || count(*) FROM card_record_values")
                  .Value(0, 0),
              "3 of 3");
    const TRecordSummary summary = SummarizeDatabase(*database);
    EXPECT_EQ(summary.total.Cards(), 3);
    EXPECT_EQ(summary.stations.at("one").failingSteps,
              (std::map<std::string, int>{{"eeprom verify", 1}}));
    EXPECT_EQ(summary.hours.at("one").at("2026-12-07T17").lastTime, "2026-12-07T17:00:00+01:00");
    EXPECT_EQ(summary.serials, (std::vector<TSerialLast>{{"C", {"Serial1", 1, "1"}}}));
}

// Fault: the shared record's summary counted the cards of a time range,
// card type, pause or odd time otherwise than the local record's, so the two
// faces of one line told two yields.
TEST(SharedDatabase, TheSummaryOfTheSharedRecordIsTheLocalRecordsOfTheSameCards) {
    const auto test = TPgTestDatabase::Make();
    if (!test) {
        GTEST_SKIP() << "PostgreSQL's server programs are not installed";
    }
    const auto database = std::make_shared<TPSharedDatabase>(test->Uri());
    for (const TProductionRow& row : YieldCards()) {
        TRecordLine line;
        for (const auto& [name, value] : ProductionRecordColumns(row)) {
            line.push_back({name, value});
        }
        TPPgRecordSink(database, "bench").AppendRecord(line);
    }
    for (const TRecordFilter& filter :
         {TRecordFilter{}, YieldRange(), TRecordFilter{std::nullopt, std::nullopt, "OTHER"}}) {
        const TRecordSummary local = SummarizeCsvText(CsvOf(YieldCards()), "bench", filter);
        const TRecordSummary shared = SummarizeDatabase(*database, filter);
        EXPECT_EQ(
            std::tie(shared.total, shared.stations, shared.hours, shared.cardTypes, shared.undated),
            std::tie(local.total, local.stations, local.hours, local.cardTypes, local.undated))
            << filter.cardType;
    }
}

} // namespace korvex
