/*
 * Tests the registry that creates the program's windows. Entries are registered under known
 * instance names, CreateAll builds them in the order of SystemWindowOrder, and reset destroys them
 * in reverse. Recorded windows write their names to two global lists as they come and go, so whole
 * sequences can be compared.
 */
#include "platform/widgets/window_registry.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/widgets/modal_form.h"

namespace didur {
namespace {

// Shared by all tests here, so a test that compares the lists clears them first.
std::vector<std::string> g_created;
std::vector<std::string> g_destroyed;

class Recorded : public ModalForm {
 public:
  explicit Recorded(const char* name) : ModalForm(name) { g_created.push_back(name); }
  // objectName() still works here, as the QObject base is destroyed only after this body.
  ~Recorded() override { g_destroyed.push_back(objectName().toStdString()); }
};
struct Plain {};

TEST(WindowRegistry, OrderHas84UniqueInstancesMenuFirst) {
  const auto& order = SystemWindowOrder();
  std::set<std::string> names;
  for (size_t i = 0; i < order.size(); ++i) {
    // Numbers count from 1: entry 0 carries 1 and entry 83 carries 84.
    EXPECT_EQ(order[i].number, static_cast<int>(i) + 1);
    EXPECT_EQ(order[i].class_name[0], 'T');
    names.insert(order[i].object_name);
  }
  EXPECT_EQ(names.size(), 84u);
  EXPECT_STREQ(order[0].object_name, "FMenu");
  EXPECT_STREQ(order[3].object_name, "frmCalendarPopup");
  EXPECT_STREQ(order[23].class_name, "TDMDidur1");
  EXPECT_STREQ(order[34].object_name, "ViewForm");
  EXPECT_STREQ(order[83].object_name, "ParamDrukListy");
}

TEST(WindowRegistry, CreatesInTheSystemsOrderAndDestroysInReverse) {
  g_created.clear();
  g_destroyed.clear();
  WindowRegistry r;
  // Registered out of order on purpose: creation follows the system's order.
  r.Register<Recorded>("ViewForm", [] { return std::make_unique<Recorded>("ViewForm"); });
  r.Register<Recorded>("FMenu", [] { return std::make_unique<Recorded>("FMenu"); });
  // Without a factory the registry makes the object itself; Get finds it below.
  r.Register<Plain>("DMDidur1");
  r.Register<Recorded>("frmCalendarPopup",
                       [] { return std::make_unique<Recorded>("frmCalendarPopup"); });
  EXPECT_EQ(r.State("FMenu"), WindowState::NotCreated);
  r.CreateAll();
  // DMDidur1 was created too but is missing here, because a Plain records nothing.
  EXPECT_EQ(g_created, (std::vector<std::string>{"FMenu", "frmCalendarPopup", "ViewForm"}));

  ASSERT_NE(r.Get<Recorded>("ViewForm"), nullptr);
  EXPECT_EQ(r.Get<Recorded>("ViewForm")->objectName(), "ViewForm");
  EXPECT_EQ(r.Get<Plain>("ViewForm"), nullptr);  // wrong type
  EXPECT_NE(r.Get<Plain>("DMDidur1"), nullptr);
  EXPECT_EQ(r.Object("DMDidur1"), nullptr);  // not a QObject
  EXPECT_NE(qobject_cast<ModalForm*>(r.Object("frmCalendarPopup")), nullptr);

  EXPECT_EQ(r.State("ViewForm"), WindowState::Created);
  EXPECT_EQ(r.State("BrowZlecenia"), WindowState::NotYetBuilt);
  EXPECT_EQ(r.State("NoSuchWindow"), WindowState::Unknown);
  EXPECT_EQ(r.Get<Recorded>("BrowZlecenia"), nullptr);
  auto missing = r.NotYetBuilt();
  // 84 known names less the 4 registered above leave 80.
  EXPECT_EQ(missing.size(), 80u);
  EXPECT_EQ(missing.front(), "BrowKartOsob");

  // Created once: a second CreateAll makes nothing new.
  r.CreateAll();
  EXPECT_EQ(g_created.size(), 3u);

  r.reset();
  EXPECT_EQ(g_destroyed, (std::vector<std::string>{"ViewForm", "frmCalendarPopup", "FMenu"}));
  // The state reads as it did before the first CreateAll.
  EXPECT_EQ(r.State("FMenu"), WindowState::NotCreated);
}

TEST(WindowRegistry, UnknownNameIsRefusedAndAFailingFactoryStopsStartUp) {
  WindowRegistry r;
  // Entries go by object name, here "ViewForm"; the form with a leading T is refused.
  EXPECT_THROW(r.Register<Plain>("TViewForm"), std::invalid_argument);
  r.Register<Plain>("FMenu");
  r.Register<Plain>("BrowKartOsob", []() -> std::unique_ptr<Plain> {
    throw std::runtime_error("Cannot open file Kody");
  });
  // The factory's exception passes out of CreateAll. FMenu comes first in the order, so it is
  // already built and stays built.
  EXPECT_THROW(r.CreateAll(), std::runtime_error);
  EXPECT_EQ(r.State("FMenu"), WindowState::Created);
  EXPECT_EQ(r.State("BrowKartOsob"), WindowState::NotCreated);
}

}  // namespace
}  // namespace didur
