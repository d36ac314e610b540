#pragma once
// The system's window instances: every window class has exactly one instance,
// created at start-up in the system's fixed order and kept until the program
// ends; other code reaches it by its form object's name. The program
// registers a factory per window before CreateAll; a window whose factory is
// missing is recorded as not yet built, so the order stays whole while the
// system grows.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <QObject>

namespace didur {

struct WindowSlot {
  int number;               // 1-based place in the creation order
  const char* class_name;   // "TViewForm"
  const char* object_name;  // "ViewForm"
};

// The 84 instances (83 windows and the data module) in creation order.
const std::array<WindowSlot, 84>& SystemWindowOrder();

enum class WindowState { Unknown, NotCreated, NotYetBuilt, Created };

class WindowRegistry {
 public:
  WindowRegistry();
  ~WindowRegistry();
  WindowRegistry(const WindowRegistry&) = delete;
  WindowRegistry& operator=(const WindowRegistry&) = delete;

  // Records how the instance named object_name is made; throws
  // std::invalid_argument for a name that is not in the system's order.
  template <class T>
  void Register(std::string_view object_name, std::function<std::unique_ptr<T>()> factory) {
    RegisterErased(object_name, typeid(T), [factory = std::move(factory)]() -> Made {
      std::shared_ptr<T> made(factory());
      QObject* object = nullptr;
      if constexpr (std::is_base_of_v<QObject, T>) object = made.get();
      return {std::move(made), object};
    });
  }

  template <class T>
  void Register(std::string_view object_name) {
    Register<T>(object_name, [] { return std::make_unique<T>(); });
  }

  // Creates every registered instance once, in the system's order; the
  // others become NotYetBuilt. An exception from a factory propagates (the
  // program cannot start) after the instances made so far are kept.
  void CreateAll();

  // The instance, or nullptr when it is not created or is of another type.
  template <class T>
  T* Get(std::string_view object_name) const {
    const Entry* e = Lookup(object_name);
    if (!e || !e->instance || e->type != std::type_index(typeid(T))) return nullptr;
    return static_cast<T*>(e->instance.get());
  }

  // The instance as a QObject (windows; qobject_cast to a base class), or
  // nullptr.
  QObject* Object(std::string_view object_name) const;

  WindowState State(std::string_view object_name) const;
  // Object names of the windows recorded as not yet built, in order.
  std::vector<std::string> NotYetBuilt() const;

  // Destroys the instances in reverse creation order and forgets the
  // factories (program end, tests).
  void reset();

 private:
  struct Made {
    std::shared_ptr<void> instance;
    QObject* object;
  };
  struct Entry {
    const WindowSlot* slot = nullptr;
    std::function<Made()> factory;
    std::type_index type = typeid(void);
    std::shared_ptr<void> instance;
    QObject* object = nullptr;
    bool created = false;
  };
  void RegisterErased(std::string_view object_name, std::type_index type,
                      std::function<Made()> factory);
  Entry* Lookup(std::string_view object_name);
  const Entry* Lookup(std::string_view object_name) const;
  void MakeEntries();

  std::vector<Entry> entries_;  // one per slot, in order
  std::vector<Entry*> created_order_;
};

// The program's registry. Instances are top-level windows owned here; the
// program resets it before its QApplication goes.
WindowRegistry& Windows();

}  // namespace didur
