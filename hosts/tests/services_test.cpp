// The map-backed parameter service and the tree-backed host service.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "automation/failure.h"
#include "hosts/map_parameter_service.h"
#include "hosts/tree_host_service.h"

using namespace sorvanel;

TEST(MapParameterService, ReadsAndWritesTheHostsMap) {
    std::map<std::string, Variant> values{{"machine", std::int32_t{3}}};
    MapParameterService service(values);
    EXPECT_EQ(service.GetParameter("machine"), Variant(std::int32_t{3}));
    // A name that was never set reads as an empty Variant, and the read must not add it to the
    // map, as operator[] would.
    EXPECT_EQ(service.GetParameter("never set"), Variant());
    EXPECT_TRUE(values.find("never set") == values.end());

    Variant name("Sorvanel");
    EXPECT_EQ(service.SetParameter("ocx", name), 0);
    EXPECT_EQ(values.at("ocx"), Variant("Sorvanel"));
    // The host changes its map behind the service's back, and the next read must see it: the
    // service may not keep values of its own.
    values["machine"] = std::int32_t{9};
    EXPECT_EQ(service.GetParameter("machine"), Variant(std::int32_t{9}));
}

TEST(TreeHostService, ResolvesIntoTheTreeTheHostHasNow) {
    std::optional<FileTree> tree;
    // The service is built over an empty optional and has to look into it at each call, since the
    // tree comes and goes below.
    TreeHostService service(tree, {});
    try {
        service.ResolveFileName("Standard\\service_1024.bmp");
        // Reached only if nothing was thrown. The try block stands in for EXPECT_THROW because the
        // failure's number and source are checked too.
        ADD_FAILURE() << "resolved without a tree";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number(), err::FileNotFound);
        EXPECT_EQ(f.source(), "HostService");
    }
    tree.emplace(SORVANEL_TEST_TREE);
    // Backslashes and another letter case must still lead to the file, and the answer carries the
    // spelling on disk under the canonical root.
    EXPECT_EQ(service.ResolveFileName("STANDARD\\service_1024.BMP"),
              (std::filesystem::canonical(SORVANEL_TEST_TREE) / "Standard/service_1024.bmp").string());
    // A name that climbs out of the tree fails even while a tree is there.
    EXPECT_THROW(service.ResolveFileName("..\\outside.ini"), Failure);
    tree.reset();
    // The file resolved a moment ago, so this also shows that no earlier answer outlives the tree.
    EXPECT_THROW(service.ResolveFileName("Standard\\service_1024.bmp"), Failure);
}

TEST(TreeHostService, HandsFunctionsToTheHost) {
    std::optional<FileTree> tree;
    std::vector<std::int32_t> executed;
    TreeHostService service(tree, [&](std::int32_t n) { executed.push_back(n); });
    service.ExecuteFunction(1305);
    service.ExecuteFunction(1311);
    EXPECT_EQ(executed, (std::vector<std::int32_t>{1305, 1311}));
    // With no function given by the host, a call is dropped without an exception.
    EXPECT_NO_THROW(TreeHostService(tree, {}).ExecuteFunction(1311));
}
