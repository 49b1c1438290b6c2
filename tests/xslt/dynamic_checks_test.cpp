/*
 * Tests RunDynamicCS, which reads constraints.xml of a standard and release below the root folder,
 * picks the sets that apply to the message type, evaluates each primary check's XPath over the
 * message, and compares the values with a column of a published code list (equals) or with date
 * periods from two columns (between). A secondary check then works on the rows the primary check
 * matched, or on the primary node itself. The result is empty when every check passes and
 * otherwise carries the error text of the first failing check or a problem text. The DynamicChecks
 * class writes the constraints for each test and publishes an in-memory table of lists;
 * FixtureRelease runs the real fixture releases and examples. Helper tests cover
 * truncatedNumberValue and the XPath helpers the checks are built on.
 */
#include "xslt/dynamic_checks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <libxml/parser.h>

#include "xslt/codelists.h"
#include "xslt/engine.h"

namespace {

namespace fs = std::filesystem;

// One check case; an empty error text marks a pass.
struct Case {
    const char* name;
    std::string checks;
    std::string message;
    std::string error;  // "" for a pass
};

// A program folder with one release, iwmo 3.0, whose constraints file each test writes, and
// a code-list table published for the test.
class DynamicChecks : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        root_ = fs::temp_directory_path() / ("dynamic_checks_test_" + std::to_string(::getpid()));
        fs::create_directories(root_ / "bin" / "iwmo" / "3.0");
        xslt::SetRootDir(root_.string());
        // cat.csv has an open end for 02 and a closed period for 03 in the day layout without
        // separators; int.csv holds a leading zero and a negative value; twice.csv repeats its
        // header; empty.csv has no rows at all; the first row of periods.csv starts after every
        // date tested, and its end cannot be read; open.csv has a row without an end cell.
        auto table = std::make_shared<xslt::CodeListTable>();
        (*table)["cat.csv"] = {{"Code", "Omschrijving", "Begin", "Eind"},
                               {"02", "Huishouden", "20150101", ""},
                               {"03", "Begeleiding", "20150101", "20201231"}};
        (*table)["prod.csv"] = {{"Categorie", "Product"}, {"02", "02A01"}, {"03", "03A01"}};
        (*table)["int.csv"] = {{"Code", "Naam"}, {"7", "zeven"}, {"04", "vier"}, {"-12", "min"}};
        (*table)["badint.csv"] = {{"Code"}, {"7"}, {"seven"}};
        (*table)["eight.csv"] = {{"Code"}, {"8"}};
        (*table)["twice.csv"] = {{"Code", "Code"}, {"A", "B"}};
        (*table)["empty.csv"] = {};
        (*table)["periods.csv"] = {{"Code", "Begin", "Eind"},
                                   {"x", "01-08-2019", "bad"},
                                   {"a", "01-01-2019", "31-03-2019"},
                                   {"b", "01-06-2019", "25-07-2019"},
                                   {"c", "26-07-2019", "31-12-2019"}};
        (*table)["open.csv"] = {{"Code", "Begin", "Eind"}, {"a", "01-01-2019"}};
        (*table)["badstart.csv"] = {{"Code", "Begin", "Eind"},
                                    {"a", "2019", "31-12-2019"},
                                    {"b", "01-01-2019", "31-12-2019"}};
        (*table)["badend.csv"] = {{"Code", "Begin", "Eind"}, {"a", "01-01-2019", "12/2019"}};
        (*table)["headeronly.csv"] = {{"Code", "Begin", "Eind"}};
        // Published so RunDynamicCS finds these lists without any folder pass.
        xslt::publishCodeLists(std::move(table));
    }
    void TearDown() override {
        // The table is emptied so later tests do not see these lists.
        xslt::publishCodeLists(nullptr);
        fs::remove_all(root_);
    }

    void writeConstraints(const std::string& content) {
        std::ofstream(root_ / "bin" / "iwmo" / "3.0" / "constraints.xml") << content;
    }

    // The error text of a run for WMO301, or "" when every check passed.
    std::string run(const std::string& checks, const std::string& message) {
        // Wraps the checks in a single WMO301 set, which is the type runAs is asked for.
        writeConstraints("<constraints><bericht type=\"WMO301\"><primaryChecks>" + checks +
                         "</primaryChecks></bericht></constraints>");
        return runAs("WMO301", message);
    }
    std::string runAs(const std::string& type, const std::string& message) {
        auto status = xslt::RunDynamicCS(type, message, "iwmo", "3.0");
        // An empty result means every check passed; a failing check that has no error text also
        // comes out as "", which is why one test reads the status itself.
        return status ? status->text : "";
    }

    void expectCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) EXPECT_EQ(run(c.checks, c.message), c.error) << c.name;
    }

    fs::path root_;
};

// The Afzender holds blanks around its number, for the integer case; the two products pair
// categories 02 and 03 with their codes.
const std::string kMessage = R"(<?xml version="1.0" encoding="UTF-8"?>
<Bericht>
  <Header><Dagtekening>2019-07-25</Dagtekening><Afzender> 7 </Afzender></Header>
  <Product><Categorie>02</Categorie><Code>02A01</Code><Periode><Begin>2019-07-25</Begin></Periode></Product>
  <Product><Categorie>03</Categorie><Code>03A01</Code><Periode><Begin>2019-01-01</Begin></Periode></Product>
</Bericht>)";

// The secondary checks are wrapped in a secundaryChecks element only when some are given; the
// primary error is always E1.
std::string equals(const std::string& codelijst, const std::string& type,
                   const std::string& xpath, const std::string& column,
                   const std::string& secundary = "") {
    return "<primaryCheck><codelijst>" + codelijst + "</codelijst><equals><xpath type=\"" +
           type + "\">" + xpath + "</xpath><column>" + column + "</column></equals>" +
           (secundary.empty() ? "" : "<secundaryChecks>" + secundary + "</secundaryChecks>") +
           "<error>E1</error></primaryCheck>";
}

// Both columns use the same layout, Begin as the start and Eind as the end; the error is always
// E2.
std::string between(const std::string& codelijst, const std::string& xpath,
                    const std::string& pattern = "02-01-2006") {
    return "<primaryCheck><codelijst>" + codelijst + "</codelijst><between><xpath>" + xpath +
           "</xpath><column pattern=\"" + pattern + "\">Begin</column><column pattern=\"" +
           pattern + "\">Eind</column></between><error>E2</error></primaryCheck>";
}

// For a primary equals check only the first selected node decides, and an empty first value
// passes; with a header given twice the later column is used and an unknown header means the first
// column; the header row itself is also compared for strings; integers are truncated toward zero
// after blanks are trimmed and are compared with the integer value of each cell, so 4 matches
// "04"; exponents are not read; any cell of the column that is no integer gives its own text even
// after a matching row; types other than string and integer never match except on an empty value.
TEST_F(DynamicChecks, EqualsAgainstACodeList) {
    const std::string code = "//Product/Code";
    const std::string cat = "//Product/Categorie";
    std::vector<Case> cases = {
        {"string value in the list", equals("cat.csv", "string", cat, "Code"), kMessage, ""},
        {"string value not in the list", equals("cat.csv", "string", "//Product/Code", "Code"),
         kMessage, "E1"},
        {"selects nothing", equals("cat.csv", "string", "//Nothing", "Code"), kMessage, ""},
        {"first node empty, later ones not",
         equals("cat.csv", "string", "//C", "Code"), "<r><C/><C>99</C></r>", ""},
        {"second node not in the list", equals("cat.csv", "string", "//C", "Code"),
         "<r><C>02</C><C>99</C></r>", ""},
        {"header twice: the later column", equals("twice.csv", "string", "//C", "Code"),
         "<r><C>B</C></r>", ""},
        {"header twice: not the earlier", equals("twice.csv", "string", "//C", "Code"),
         "<r><C>A</C></r>", "E1"},
        {"no such header: the first column", equals("prod.csv", "string", "//C", "Nope"),
         "<r><C>03</C></r>", ""},
        {"value equal to the header text", equals("cat.csv", "string", "//C", "Omschrijving"),
         "<r><C>Omschrijving</C></r>", ""},
        {"integer truncated", equals("int.csv", "integer", "//C", "Code"),
         "<r><C>7.9</C></r>", ""},
        {"integer with blanks", equals("int.csv", "integer", "//Header/Afzender", "Code"),
         kMessage, ""},
        {"integer against a cell with a leading zero", equals("int.csv", "integer", "//C", "Code"),
         "<r><C>4</C></r>", ""},
        {"negative integer truncated toward zero", equals("int.csv", "integer", "//C", "Code"),
         "<r><C>-12.99</C></r>", ""},
        {"integer not in the list", equals("int.csv", "integer", "//C", "Code"),
         "<r><C>8</C></r>", "E1"},
        {"no exponent form", equals("int.csv", "integer", "//C", "Code"),
         "<r><C>7e0</C></r>", "E1"},
        {"integer as the XPath number rounds up", equals("eight.csv", "integer", "//C", "Code"),
         "<r><C>7.99999999999999999</C></r>", ""},
        {"integer as the XPath number stays below", equals("eight.csv", "integer", "//C", "Code"),
         "<r><C>7.9999999999999991</C></r>", "E1"},
        {"integer against the header is no match", equals("int.csv", "integer", "//C", "Code"),
         "<r><C>Code</C></r>", "E1"},
        {"a cell that is no integer", equals("badint.csv", "integer", "//C", "Code"),
         "<r><C>7</C></r>", "Column is not an integer value in codelijst"},
        {"another type never matches", equals("cat.csv", "number", "//C", "Code"),
         "<r><C>02</C></r>", "E1"},
        {"another type with an empty value", equals("cat.csv", "number", "//C", "Code"),
         "<r><C/></r>", ""},
        {"name test without a prefix skips namespaced elements",
         equals("cat.csv", "string", "//C", "Code"), "<r xmlns=\"urn:x\"><C>99</C></r>", ""},
        {"local-name() finds namespaced elements",
         equals("cat.csv", "string", "//*[local-name()='C']", "Code"),
         "<r xmlns=\"urn:x\"><C>99</C></r>", "E1"},
        {"attribute value", equals("cat.csv", "string", "//C/@v", "Code"),
         "<r><C v=\"99\"/></r>", "E1"},
        {"code list not loaded", equals("missing.csv", "string", cat, "Code"), kMessage,
         "Codelijst: missing.csv not found for constraint: E1"},
        {"code list without rows", equals("empty.csv", "string", cat, "Code"), kMessage,
         "Codelijst: empty.csv not found for constraint: E1"},
        {"code list name without value",
         "<primaryCheck><equals><xpath type=\"string\">//C</xpath><column>Code</column>"
         "</equals><error>E1</error></primaryCheck>",
         "<r><C>02</C></r>", "Codelijst:  not found for constraint: E1"},
        {"check with neither equals nor between",
         "<primaryCheck><codelijst>cat.csv</codelijst><error>E1</error></primaryCheck>",
         kMessage, ""},
        {"equals without xpath",
         "<primaryCheck><codelijst>cat.csv</codelijst><equals><column>Code</column></equals>"
         "<error>E1</error></primaryCheck>",
         kMessage, ""},
        {"primary equals without column",
         "<primaryCheck><codelijst>cat.csv</codelijst><equals><xpath type=\"string\">//C"
         "</xpath></equals><error>E1</error></primaryCheck>",
         "<r><C>99</C></r>", ""},
        {"equals and between: only equals runs",
         "<primaryCheck><codelijst>cat.csv</codelijst><equals><xpath type=\"string\">//C"
         "</xpath><column>Code</column></equals><between><xpath>//C</xpath><column>Begin"
         "</column><column>Eind</column></between><error>E1</error></primaryCheck>",
         "<r><C>02</C></r>", ""},
    };
    expectCases(cases);
}

TEST_F(DynamicChecks, MissingErrorElementFailsWithAnEmptyText) {
    writeConstraints(
        "<c><bericht type=\"WMO301\"><primaryChecks><primaryCheck><codelijst>cat.csv"
        "</codelijst><equals><xpath type=\"string\">//C</xpath><column>Code</column></equals>"
        "</primaryCheck></primaryChecks></bericht></c>");
    // Read directly because a failing check without an error element gives a status with an empty
    // text, which run() could not tell from a pass.
    auto status = xslt::RunDynamicCS("WMO301", "<r><C>99</C></r>", "iwmo", "3.0");
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->text, "");
}

// Without a code list of its own a secondary check looks only at the rows the primary check
// matched, and with one it looks at the whole list; secondary checks do not run when the primary
// value is empty; without a column a secondary equals compares its value with the primary node's
// value, once for each primary node; a secondary between with a local element finds that element
// among the children of the node's ancestors, starting at the parent, and passes when none is
// found.
TEST_F(DynamicChecks, SecundaryChecks) {
    const std::string onCode = "//Product/Code";
    std::vector<Case> cases = {
        {"without code list: only among the matched rows",
         equals("prod.csv", "string", "//P/Code", "Product",
                "<secundaryCheck><equals><xpath type=\"string\">//P/Cat</xpath>"
                "<column>Categorie</column></equals><error>S1</error></secundaryCheck>"),
         "<r><P><Cat>03</Cat><Code>02A01</Code></P></r>", "S1"},
        {"without code list: consistent",
         equals("prod.csv", "string", "//P/Code", "Product",
                "<secundaryCheck><equals><xpath type=\"string\">//P/Cat</xpath>"
                "<column>Categorie</column></equals><error>S1</error></secundaryCheck>"),
         "<r><P><Cat>02</Cat><Code>02A01</Code></P></r>", ""},
        {"with a code list: the whole list",
         equals("prod.csv", "string", "//P/Code", "Product",
                "<secundaryCheck><codelijst>cat.csv</codelijst><equals><xpath type=\"string\">"
                "//P/Cat</xpath><column>Code</column></equals><error>S1</error>"
                "</secundaryCheck>"),
         "<r><P><Cat>03</Cat><Code>02A01</Code></P></r>", ""},
        {"with a code list that is not loaded",
         equals("prod.csv", "string", "//P/Code", "Product",
                "<secundaryCheck><codelijst>gone.csv</codelijst><equals><xpath type=\"string\">"
                "//P/Cat</xpath><column>Code</column></equals><error>S1</error>"
                "</secundaryCheck>"),
         "<r><P><Cat>03</Cat><Code>02A01</Code></P></r>",
         "Codelijst: gone.csv not found for constraint: S1"},
        {"not run when the primary value is empty",
         equals("prod.csv", "string", "//P/Code", "Product",
                "<secundaryCheck><codelijst>gone.csv</codelijst><equals><xpath type=\"string\">"
                "//P/Cat</xpath><column>Code</column></equals><error>S1</error>"
                "</secundaryCheck>"),
         "<r><P><Code/></P></r>", ""},
        {"against the node: equal",
         equals("cat.csv", "string", "//P/Cat", "Code",
                "<secundaryCheck><equals><xpath type=\"string\">substring(//P/Code, 1, 2)"
                "</xpath></equals><error>S2</error></secundaryCheck>"),
         "<r><P><Cat>02</Cat><Code>02A01</Code></P></r>", ""},
        {"against the node: different",
         equals("cat.csv", "string", "//P/Cat", "Code",
                "<secundaryCheck><equals><xpath type=\"string\">substring(//P/Code, 1, 2)"
                "</xpath></equals><error>S2</error></secundaryCheck>"),
         "<r><P><Cat>02</Cat><Code>03A01</Code></P></r>", "S2"},
        {"against the node: each node of the primary check",
         equals("cat.csv", "string", "//P/Cat", "Code",
                "<secundaryCheck><equals><xpath type=\"string\">//P/Cat</xpath></equals>"
                "<error>S2</error></secundaryCheck>"),
         "<r><P><Cat>02</Cat></P><P><Cat>03</Cat></P></r>", "S2"},
        {"against the node: another type compares nothing",
         equals("cat.csv", "string", "//P/Cat", "Code",
                "<secundaryCheck><equals><xpath type=\"integer\">//P/Code</xpath></equals>"
                "<error>S2</error></secundaryCheck>"),
         "<r><P><Cat>02</Cat><Code>x</Code></P></r>", ""},
        {"below a check against the node: no rows to match",
         equals("cat.csv", "string", "//P/Cat", "Code",
                "<secundaryCheck><equals><xpath type=\"string\">//P/Cat</xpath></equals>"
                "<secundaryChecks><secundaryCheck><equals><xpath type=\"string\">//P/Cat"
                "</xpath><column>Code</column></equals><error>S3</error></secundaryCheck>"
                "</secundaryChecks><error>S2</error></secundaryCheck>"),
         "<r><P><Cat>02</Cat></P></r>", "S3"},
        {"date period of the matched row, found from the node upwards",
         equals("cat.csv", "string", "//P/Cat", "Code",
                "<secundaryCheck><between><local>Begin</local>"
                "<column pattern=\"20060102\">Begin</column>"
                "<column pattern=\"20060102\">Eind</column></between><error>S4</error>"
                "</secundaryCheck>"),
         "<r><P><Begin>2021-01-01</Begin><Cat>03</Cat></P></r>", "S4"},
        {"date period: the open period of the other category",
         equals("cat.csv", "string", "//P/Cat", "Code",
                "<secundaryCheck><between><local>Begin</local>"
                "<column pattern=\"20060102\">Begin</column>"
                "<column pattern=\"20060102\">Eind</column></between><error>S4</error>"
                "</secundaryCheck>"),
         "<r><P><Begin>2021-01-01</Begin><Cat>02</Cat></P></r>", ""},
        {"date period: local found two levels up",
         equals("cat.csv", "string", "//P/X/Cat", "Code",
                "<secundaryCheck><between><local>Begin</local>"
                "<column pattern=\"20060102\">Begin</column>"
                "<column pattern=\"20060102\">Eind</column></between><error>S4</error>"
                "</secundaryCheck>"),
         "<r><P><Begin>2021-01-01</Begin><X><Cat>03</Cat></X></P></r>", "S4"},
        {"date period: local found nowhere passes",
         equals("cat.csv", "string", "//P/Cat", "Code",
                "<secundaryCheck><between><local>Nergens</local>"
                "<column pattern=\"20060102\">Begin</column>"
                "<column pattern=\"20060102\">Eind</column></between><error>S4</error>"
                "</secundaryCheck>"),
         "<r><P><Cat>03</Cat></P></r>", ""},
        {"date period: local never looks at the node itself",
         equals("cat.csv", "string", "//P/Cat", "Code",
                "<secundaryCheck><between><local>@d</local>"
                "<column pattern=\"20060102\">Begin</column>"
                "<column pattern=\"20060102\">Eind</column></between><error>S4</error>"
                "</secundaryCheck>"),
         "<r><P><Cat d=\"2021-01-01\">03</Cat></P></r>", ""},
    };
    expectCases(cases);
}

// A secondary equals check without checks of its own gives its verdict by the first node of
// its selection, for every node of its primary check, however many nodes there are.
TEST_F(DynamicChecks, SecondaryEqualsWithoutChecksOfItsOwnOverManyNodes) {
    const std::string check =
        equals("prod.csv", "string", "//P/Code", "Product",
               "<secundaryCheck><equals><xpath type=\"string\">//P/Cat</xpath>"
               "<column>Categorie</column></equals><error>S1</error></secundaryCheck>");
    auto message = [](const std::string& firstCat) {
        std::string text = "<r><P><Cat>" + firstCat + "</Cat><Code>02A01</Code></P>";
        // The 2000 extra categories 99 match no row; only the first node's value decides, so the
        // run stays a pass in the first call and fails only through the first node in the second.
        for (int i = 0; i < 2000; ++i) text += "<P><Cat>99</Cat><Code>02A01</Code></P>";
        return text + "</r>";
    };
    EXPECT_EQ(run(check, message("02")), "");
    EXPECT_EQ(run(check, message("03")), "S1");
}

TEST_F(DynamicChecks, DatePeriods) {
    auto dated = [](const std::string& date) { return "<r><D>" + date + "</D></r>"; };
    // Dates on a period's start or end count as inside; the first row of periods.csv starts after
    // every date tested, so its unreadable end is never read; a missing end cell means an open
    // end; an unreadable start fails with its own text even when a later row would pass; a message
    // date that is not strict, or an XPath that selects nothing, gives "Time from XML cannot be
    // parsed", while a function result is read like a node's text.
    std::vector<Case> cases = {
        {"inside a period", between("periods.csv", "//D"), dated("2019-02-10"), ""},
        {"on the end of a period", between("periods.csv", "//D"), dated("2019-07-25"), ""},
        {"on the start of a period", between("periods.csv", "//D"), dated("2019-06-01"), ""},
        {"between periods", between("periods.csv", "//D"), dated("2019-04-15"), "E2"},
        // Rows whose start lies after the date are passed over without reading their end.
        {"before every start", between("periods.csv", "//D"), dated("2018-12-31"), "E2"},
        {"open end", between("open.csv", "//D"), dated("2030-01-01"), ""},
        {"short row is an open end", between("open.csv", "//D"), dated("2019-01-01"), ""},
        {"start cell unreadable before a passing row", between("badstart.csv", "//D"),
         dated("2019-05-01"),
         "Time before can not be parsed from codelist: parsing \"2019\" by layout "
         "\"02-01-2006\": cannot read \"19\" as \"-\""},
        {"end cell unreadable", between("badend.csv", "//D"), dated("2019-05-01"),
         "Time after can not be parsed from codelist: parsing \"12/2019\" by layout "
         "\"02-01-2006\": cannot read \"/2019\" as \"-\""},
        {"header only", between("headeronly.csv", "//D"), dated("2019-05-01"), "E2"},
        {"message date without leading zeros", between("periods.csv", "//D"), dated("2019-2-1"),
         "Time from XML cannot be parsed"},
        {"message date with a time", between("periods.csv", "//D"),
         dated("2019-02-10T10:00:00"), "Time from XML cannot be parsed"},
        {"message date that does not exist", between("periods.csv", "//D"),
         dated("2019-02-30"), "Time from XML cannot be parsed"},
        {"date expression finds nothing", between("periods.csv", "//Nothing"), dated("x"),
         "Time from XML cannot be parsed"},
        {"date from a function", between("periods.csv", "concat('2019-02', '-10')"), dated("x"),
         ""},
        {"local in a primary check passes",
         "<primaryCheck><codelijst>periods.csv</codelijst><between><xpath>//D</xpath>"
         "<local>D</local><column>Begin</column><column>Eind</column></between>"
         "<error>E2</error></primaryCheck>",
         dated("1999-01-01"), ""},
        {"fewer than two columns passes",
         "<primaryCheck><codelijst>periods.csv</codelijst><between><xpath>//D</xpath>"
         "<column pattern=\"02-01-2006\">Begin</column></between><error>E2</error>"
         "</primaryCheck>",
         dated("1999-01-01"), ""},
        {"without xpath passes",
         "<primaryCheck><codelijst>periods.csv</codelijst><between><column>Begin</column>"
         "<column>Eind</column></between><error>E2</error></primaryCheck>",
         dated("1999-01-01"), ""},
        {"empty layouts read only empty cells",
         between("periods.csv", "//D", ""), dated("2019-02-10"),
         "Time before can not be parsed from codelist: parsing \"01-08-2019\" by layout \"\": "
         "extra text \"01-08-2019\""},
    };
    expectCases(cases);
}

TEST_F(DynamicChecks, ConstraintSetsByMessageType) {
    const std::string pass = equals("cat.csv", "string", "//C", "Code");
    const std::string fail = equals("cat.csv", "string", "//C", "Omschrijving");
    // WMO301 is named by its own set and by the list set; the two primaryChecks groups of its own
    // set pass, and the failing check of the list set gives E1; types are compared
    // case-sensitively, and "list" never applies as a type.
    writeConstraints("<c>"
                     "<bericht type=\"WMO301\"><primaryChecks>" + pass + "</primaryChecks>"
                     "<primaryChecks>" + pass + "</primaryChecks></bericht>"
                     "<bericht type=\"list\"><message>WMO301</message><message>WMO305</message>"
                     "<primaryChecks>" + fail + "</primaryChecks></bericht>"
                     "<bericht type=\"wmo302\"><primaryChecks>" + fail + "</primaryChecks>"
                     "</bericht>"
                     "<bericht type=\"WMO302\"><primaryChecks>" + pass + "</primaryChecks>"
                     "</bericht>"
                     "</c>");
    const std::string message = "<r><C>02</C></r>";
    EXPECT_EQ(runAs("WMO301", message), "E1");  // the second set fails
    EXPECT_EQ(runAs("WMO305", message), "E1");
    EXPECT_EQ(runAs("WMO302", message), "");  // the lower-case type never applies
    EXPECT_EQ(runAs("WMO303", message), "");
    EXPECT_EQ(runAs("list", message), "");
}

TEST_F(DynamicChecks, TheFirstFailingCheckEndsTheRun) {
    const std::string checks = equals("cat.csv", "string", "//C", "Code") +
                               equals("cat.csv", "string", "//D", "Code") +
                               between("periods.csv", "//X");
    // The first check passes, the second fails with E1, and the date check on //X, which would
    // give a parse text, is never reached.
    EXPECT_EQ(run(checks, "<r><C>02</C><D>99</D></r>"), "E1");
}

TEST_F(DynamicChecks, ConstraintsFileProblems) {
    testing::internal::CaptureStderr();
    // With no constraints file at all the run fails with "EOF" and logs one line suggesting to
    // download the releases again.
    EXPECT_EQ(runAs("WMO301", kMessage), "EOF");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Could not read in constraints file for 'codelijsten', perhaps "
                       "redownloading releases will work"),
              std::string::npos);

    // An empty file gives "EOF" too, while a file without sets passes every message.
    writeConstraints("");
    EXPECT_EQ(runAs("WMO301", kMessage), "EOF");
    writeConstraints("<constraints/>");
    EXPECT_EQ(runAs("WMO301", kMessage), "");
    writeConstraints("<constraints><bericht type=\"WMO301\">");
    EXPECT_NE(runAs("WMO301", kMessage), "");
    // A declared encoding other than UTF-8 is refused, as readConstraints does.
    writeConstraints("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><constraints/>");
    EXPECT_NE(runAs("WMO301", kMessage), "");
}

TEST_F(DynamicChecks, MessagesThatAreNotXml) {
    testing::internal::CaptureStderr();
    // A message that is not XML is logged and then passes; the equals check's log line names the
    // dynamic checks, while the date check's line below does not.
    EXPECT_EQ(run(equals("cat.csv", "string", "//C", "Code"), "<r><C>99</C>"), "");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("XML could not be parsed for dynamic checks line 1: "), std::string::npos)
        << log;

    testing::internal::CaptureStderr();
    EXPECT_EQ(run(between("periods.csv", "//D"), "not xml"), "");
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("XML could not be parsed line 1: "), std::string::npos) << log;
}

TEST_F(DynamicChecks, ExpressionsThatFail) {
    // An XPath that does not give a node set, does not compile, or names an unknown function,
    // prefix or variable is logged and the equals check passes.
    const std::pair<const char*, std::string> cases[] = {
        {"not a node set", "count(//C)"},
        {"does not compile", "//C["},
        {"unknown function", "//C[nope()]"},
        {"unbound prefix", "//x:C"},
        {"unbound variable", "$v"},
    };
    for (const auto& [name, xpath] : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(run(equals("cat.csv", "string", xpath, "Code"), "<r><C>99</C></r>"), "")
            << name;
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("XPath could not be queried "), std::string::npos) << name;
    }
    // A runaway expression is cut off by the engine's bound on XPath work instead of
    // running for hours.
    std::string many = "<r>";
    for (int i = 0; i < 2000; ++i) many += "<C/>";
    many += "</r>";
    testing::internal::CaptureStderr();
    // Nested counts over 2000 elements would take about 2000 x 2000 x 2000, some eight billion,
    // node visits; the engine stops the expression, logs it, and the check passes.
    EXPECT_EQ(run(equals("cat.csv", "string", "//C[count(//C[count(//C) > 0]) > 0]", "Code"),
                  many),
              "");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("XPath could not be queried "),
              std::string::npos);
    // In the date check the result then counts as empty.
    testing::internal::CaptureStderr();
    // A failing date expression counts as an empty result, so the date check reports the
    // unreadable message date.
    EXPECT_EQ(run(between("periods.csv", "//D["), "<r/>"), "Time from XML cannot be parsed");
    testing::internal::GetCapturedStderr();
}

// The checked text comes from the user: its DTD, external entities and anything over the
// network are never read.
TEST_F(DynamicChecks, MessageCannotReadOutsideFiles) {
    fs::path secret = root_ / "secret.txt";
    std::ofstream(secret) << "99";
    fs::path dtd = root_ / "defaults.dtd";
    std::ofstream(dtd) << "<!ATTLIST C v CDATA \"99\">";
    // The check selects both the element and its attribute, so any text read from the entity or
    // any default attribute from the DTD would be 99 and fail with E1; the expected pass shows
    // nothing was read.
    const std::string check = equals("cat.csv", "string", "//C | //C/@v", "Code");
    const std::string entity = "<!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + secret.string() +
                               "\">]><r><C>&e;</C></r>";
    const std::string external = "<!DOCTYPE r SYSTEM \"file://" + dtd.string() +
                                 "\"><r><C/></r>";
    const std::string parameter = "<!DOCTYPE r [<!ENTITY % p SYSTEM \"file://" + dtd.string() +
                                  "\"> %p;]><r><C/></r>";
    // A transformation leaves entity substitution switched on for the whole process.
    for (int substitute : {0, 1}) {
        // Returns the earlier process-wide setting, which is restored after the loop so later
        // tests keep their setting.
        int before = xmlSubstituteEntitiesDefault(substitute);
        for (const std::string& message : {entity, external, parameter}) {
            testing::internal::CaptureStderr();
            EXPECT_EQ(run(check, message), "") << substitute << " " << message;
            testing::internal::GetCapturedStderr();
        }
        xmlSubstituteEntitiesDefault(before);
    }
}

// The value is the XPath engine's binary64 number of the text, so digits beyond its precision
// round before the truncation, and the 64-bit range ends where that number leaves it.
TEST(TruncatedNumberValue, ReadsPlainDecimalsAsBinary64) {
    // Blanks around the text are trimmed and a sign may only be a leading minus; 9007199254740993
    // has no binary64 value and becomes 9007199254740992; 9223372036854775807 rounds up to 2 to
    // the 63rd, past the largest int64, so it is refused; both ends of the range and beyond are
    // refused, as listed, and 400 nines overflow.
    const std::pair<std::string, std::optional<int64_t>> cases[] = {
        {"7", 7},        {" 7.9 ", 7},     {"\t-7.9\n", -7},   {"-0.5", 0},
        {".5", 0},       {"5.", 5},        {"0007", 7},        {"1e3", std::nullopt},
        {"+1", std::nullopt}, {"", std::nullopt}, {".", std::nullopt}, {"-", std::nullopt},
        {"1 2", std::nullopt}, {"1,5", std::nullopt}, {"NaN", std::nullopt},
        {"7.99999999999999999", 8}, {"-7.99999999999999999", -8},
        {"7.9999999999999991", 7},  {"0.99999999999999999", 1},
        {"9007199254740993", 9007199254740992},
        {"1000000000000000000", 1000000000000000000}, {"-1000000000000000000.9", -1000000000000000000},
        {"-9223372036854775809", std::nullopt}, {"9223372036854775807", std::nullopt},
        {"9223372036854775808", std::nullopt}, {"9223372036854775807.99", std::nullopt},
        {"-9223372036854777856", std::nullopt}, {std::string(400, '9'), std::nullopt},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(xslt::truncatedNumberValue(text), value) << text;
    }
}

TEST(XPath, ParentsOfEveryKindOfNode) {
    auto doc = xslt::XPathDocument::parse("<r xmlns:p=\"urn:p\"><e a=\"1\">t</e></r>");
    ASSERT_TRUE(doc.ok());
    xmlNodePtr document = doc->documentNode();
    // The document node has no parent.
    EXPECT_EQ(xslt::parentOf(document), nullptr);
    // An attribute, a namespace node and a text node each have the element e as their parent,
    // whose text is "t", and two steps up from e is the document.
    for (const char* xpath : {"/r/e/@a", "/r/e/namespace::p", "/r/e/text()"}) {
        auto result = xslt::evaluateXPathNodeSet(xpath, document);
        ASSERT_TRUE(result.ok()) << xpath;
        ASSERT_EQ(result->nodes().size(), 1u) << xpath;
        xmlNodePtr parent = xslt::parentOf(result->nodes()[0]);
        ASSERT_NE(parent, nullptr) << xpath;
        EXPECT_EQ(xslt::stringValue(parent), "t") << xpath;
        EXPECT_EQ(xslt::parentOf(xslt::parentOf(parent)), document) << xpath;
    }
    auto ns = xslt::evaluateXPathNodeSet("/r/e/namespace::p", document);
    // The text of a namespace node is its namespace URI.
    EXPECT_EQ(ns->text(), "urn:p");
}

TEST(XPath, TextOfEveryKindOfResult) {
    auto doc = xslt::XPathDocument::parse("<r><a> x </a><a>y</a></r>");
    ASSERT_TRUE(doc.ok());
    const std::pair<const char*, const char*> cases[] = {
        {"//a", " x "}, {"//b", ""}, {"string(//a[2])", "y"}, {"count(//a)", "2"},
        {"1 div 2", "0.5"}, {"1 = 1", "true"}, {"1 = 2", "false"}, {"/", " x y"},
    };
    for (const auto& [xpath, text] : cases) {
        auto result = xslt::evaluateXPath(xpath, doc->documentNode());
        ASSERT_TRUE(result.ok()) << xpath;
        EXPECT_EQ(result->text(), text) << xpath;
    }
}

}  // namespace

namespace {

std::string readFile(const fs::path& path) {
    // Binary mode keeps every byte of the example as stored.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // Only the first occurrence is replaced; a missing text fails the test but still returns the
    // text unchanged, so the check below it runs and reports too.
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The fixture releases with the fixture code lists (CSV files and a workbook) and the
// example messages: each kind of check passes on the examples and fails on a changed copy.
class FixtureRelease : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture program folder holds the releases, their constraints and the code lists;
        // loading them must log nothing.
        xslt::SetRootDir(std::string(SORVANI_FIXTURES_DIR) + "/program");
        testing::internal::CaptureStderr();
        xslt::ReadAllCodelijsten();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    // The loaded lists are dropped so later tests start from an empty table.
    void TearDown() override { xslt::publishCodeLists(nullptr); }

    static std::string example(const char* name) {
        return readFile(fs::path(SORVANI_SOURCE_DIR) / "examples" / name);
    }
    static std::string check(const char* standard, const char* release, const char* type,
                             const std::string& message) {
        auto status = xslt::RunDynamicCS(type, message, standard, release);
        return status ? status->text : "";
    }
};

TEST_F(FixtureRelease, ExamplesPass) {
    // Each example passes its own release, including the older iwmo 2.2.
    EXPECT_EQ(check("iwmo", "3.0", "WMO301", example("wmo301-valid.xml")), "");
    EXPECT_EQ(check("iwmo", "3.0", "WMO303", example("wmo303-totaal-fout.xml")), "");
    EXPECT_EQ(check("iwmo", "3.0", "WMO301", example("envelope-base64.xml")), "");
    EXPECT_EQ(check("ijw", "3.0", "JW305", example("jw305-valid.xml")), "");
    EXPECT_EQ(check("iwmo", "2.2", "WMO301", example("wmo301-valid.xml")), "");
}

TEST_F(FixtureRelease, EachKindOfCheckFails) {
    const std::string valid = example("wmo301-valid.xml");
    auto wmo = [&](const std::string& from, const std::string& to) {
        return check("iwmo", "3.0", "WMO301", replaced(valid, from, to));
    };
    const std::string cat = "<wmo301:Categorie>02</wmo301:Categorie>";
    const std::string code = "<wmo301:Code>02A01</wmo301:Code>";
    const std::string ingang = "<wmo301:ToewijzingIngangsdatum>2025-03-01<";
    EXPECT_EQ(wmo(cat, "<wmo301:Categorie>09</wmo301:Categorie>"),
              "Productcategorie komt niet voor in de codelijst.");
    EXPECT_EQ(wmo(cat, "<wmo301:Categorie>03</wmo301:Categorie>"),
              "Productcode hoort niet bij de productcategorie.");
    // Category and code are changed together so they stay a valid pair, and only the category's
    // validity on the start date fails.
    EXPECT_EQ(wmo(cat + "\n          " + code,
                  "<wmo301:Categorie>03</wmo301:Categorie><wmo301:Code>03A01</wmo301:Code>"),
              "Productcategorie is niet geldig op de ingangsdatum.");
    EXPECT_EQ(wmo(code, "<wmo301:Code>02A09</wmo301:Code>"),
              "Productcode komt niet voor in de codelijst.");
    EXPECT_EQ(wmo("<wmo301:Eenheid>04<", "<wmo301:Eenheid>05<"),
              "Eenheid komt niet voor in de codelijst.");
    EXPECT_EQ(wmo("<wmo301:Eenheid>04<", "<wmo301:Eenheid>14<"),
              "Eenheid is niet geldig op de ingangsdatum.");
    // Changing the start date alone passes, while unit 14 below fails both with the original start
    // date and with the changed one.
    EXPECT_EQ(wmo(ingang, "<wmo301:ToewijzingIngangsdatum>2019-12-31<"), "");
    EXPECT_EQ(check("iwmo", "3.0", "WMO301",
                    replaced(replaced(valid, ingang, "<wmo301:ToewijzingIngangsdatum>2020-01-01<"),
                             "<wmo301:Eenheid>04<", "<wmo301:Eenheid>14<")),
              "Eenheid is niet geldig op de ingangsdatum.");
    EXPECT_EQ(wmo("<wmo301:Frequentie>2<", "<wmo301:Frequentie>3<"),
              "Frequentie komt niet voor in de codelijst.");

    const std::string jw = example("jw305-valid.xml");
    EXPECT_EQ(check("ijw", "3.0", "JW305",
                     replaced(jw, "<jw305:Begindatum>2025-03-10<", "<jw305:Begindatum>2016-06-01<")),
              "Begindatum valt buiten de geldigheid van de releases.");
    // A month without its leading zero is not a strict message date, so the date check reports
    // that it cannot read it.
    EXPECT_EQ(check("ijw", "3.0", "JW305",
                     replaced(jw, "<jw305:Begindatum>2025-03-10<", "<jw305:Begindatum>2025-3-10<")),
              "Time from XML cannot be parsed");
}

TEST_F(FixtureRelease, BeforeTheCodeListsAreLoaded) {
    xslt::publishCodeLists(nullptr);
    // With no table published the first check's list is missing, and the text names it together
    // with that check's error.
    EXPECT_EQ(check("iwmo", "3.0", "WMO301", example("wmo301-valid.xml")),
              "Codelijst: productcategorie.csv not found for constraint: Productcategorie komt "
              "niet voor in de codelijst.");
}

}  // namespace
