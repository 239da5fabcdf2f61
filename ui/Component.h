#pragma once
// Named components with a small registry of named, typed properties.
// Forms and their controls derive from TComponent so that code which only
// knows names (the language files, the settings) can reach them.
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "base/Text.h"

// What kind of control a component is; the language engine picks the main
// text property by it.
enum class TComponentKind {
  Form, Button, MenuItem, Label, GroupBox, SpeedButton, Edit, OpenDialog,
  ListBox, ComboBox, CheckBox, RadioButton, PageControl, TabSheet,
  SkinButton, SkinSpeedButton, SkinPanel, SkinEdit, ToolBar, Panel,
  Timer, ImageList, PopupMenu, ListView, Bevel, StaticText, TrackBar, UpDown, Other,
};

enum class TPropKind { Integer, Enumeration, Char, Float, String, StringList };

using TPropValue = std::variant<std::int64_t, wchar_t, double, std::wstring, std::vector<std::wstring>>;

struct TProperty {
  TPropKind Kind = TPropKind::String;
  std::function<TPropValue()> Get;
  std::function<void(const TPropValue&)> Set;
};

class TComponent {
public:
  TComponent(std::wstring name, TComponentKind kind, TComponent* owner);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const std::wstring& Name() const { return name_; }
  void SetName(std::wstring name) { name_ = std::move(name); }
  TComponentKind Kind() const { return kind_; }
  TComponent* Owner() const { return owner_; }

  // Components owned by this one, in creation order (a form owns all of its
  // controls, however they are nested on screen).
  const std::vector<TComponent*>& Components() const { return components_; }
  // Case-blind search among the owned components.
  TComponent* FindComponent(const std::wstring& name) const;

  void RegisterProperty(const std::wstring& name, TProperty prop);
  // Case-blind; null when the component has no such property.
  const TProperty* FindProperty(const std::wstring& name) const;

  int Tag = 0;

private:
  std::wstring name_;
  TComponentKind kind_;
  TComponent* owner_;
  std::vector<TComponent*> components_;
  std::vector<std::pair<std::wstring, TProperty>> properties_;
};
