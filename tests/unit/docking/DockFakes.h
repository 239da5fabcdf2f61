#pragma once
// A dock site and forms made of plain fields, wired the way the platform's
// docking machinery wires real windows: ManualDock undocks from the old site's
// tree and docks into the new one's; hiding or showing a docked form tells its
// site's tree. Shared by the unit tests, the fuzz target and the benchmark.
#include <algorithm>
#include <deque>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "docking/uFlexDockManager.h"
#include "ui/Component.h"

class FakeCodePage : public ICodePage {
public:
  std::string ToAnsi(const std::wstring& text) override {
    std::string out;
    for (wchar_t c : text) out.push_back(c < 256 ? static_cast<char>(c) : '?');
    return out;
  }
  std::wstring FromAnsi(const std::string& bytes) override {
    std::wstring out;
    for (char c : bytes) out.push_back(static_cast<unsigned char>(c));
    return out;
  }
};

class FakeSite;

class FakeForm : public IDockControl {
public:
  explicit FakeForm(std::wstring name, bool isForm = true) : name_(std::move(name)), isForm_(isForm) {}

  bool IsForm() const override { return isForm_; }
  bool Visible() const override { return visible_; }
  bool Showing() const override { return visible_; }
  void Hide() override { SetVisible(false); }
  TRect Bounds() const override { return bounds_; }
  void SetBounds(const TRect& b) override {
    bounds_ = b;
    ++boundsSet;
  }
  int ClientWidth() const override { return bounds_.Width(); }
  int ClientHeight() const override { return bounds_.Height(); }
  int UndockHeight() const override { return undockHeight; }
  std::wstring Name() const override { return name_; }
  std::wstring Caption() const override { return caption; }
  IDockSite* HostDockSite() const override;
  TDockOrientation ZoneOrientation() const override { return zoneOrientation_; }
  void SetZoneOrientation(TDockOrientation o) override { zoneOrientation_ = o; }
  void ManualDock(IDockSite* site, IDockControl* drop, TAlign align) override;
  bool DocksByAutomaticDrag() const override { return dockDrag; }
  void SetFocus() override { ++focused; }
  void BeginDrag() override { ++dragsBegun; }
  void CancelDrag() override { ++dragsCancelled; }
  void Close() override { ++closed; }

  void SetVisible(bool v);
  void Place(const TRect& b) { bounds_ = b; }
  void Rename(std::wstring n) { name_ = std::move(n); }

  std::wstring caption = L"Caption";
  int undockHeight = 150;
  bool dockDrag = true;
  int boundsSet = 0, focused = 0, dragsBegun = 0, dragsCancelled = 0, closed = 0, floated = 0;
  FakeSite* host = nullptr;

private:
  std::wstring name_;
  bool isForm_;
  bool visible_ = true;
  TRect bounds_ = TRect::FromBounds(0, 0, 200, 150);
  TDockOrientation zoneOrientation_ = TDockOrientation::None;
};

class FakeSite : public IDockSite {
public:
  TRect clientRect{0, 0, 600, 300};
  TAlign align = TAlign::None;
  bool loading = false;
  TPoint screenOrigin{100, 50};
  int invalidations = 0;
  std::vector<IDockControl*> controls; // child order; docked forms and others
  std::vector<IDockControl*> clients;  // dock clients
  // Components of the site's owner: a null control is a non-control component.
  std::vector<std::pair<std::wstring, IDockControl*>> owned;
  TFlexDockTree* manager = nullptr;

  TRect ClientRect() const override { return clientRect; }
  TAlign Align() const override { return align; }
  void Invalidate() override { ++invalidations; }
  int ControlCount() const override { return static_cast<int>(controls.size()); }
  IDockControl* Control(int i) const override { return controls[i]; }
  int DockClientCount() const override { return static_cast<int>(clients.size()); }
  int VisibleDockClientCount() const override {
    return static_cast<int>(std::count_if(clients.begin(), clients.end(), [](auto* c) { return c->Visible(); }));
  }
  IDockControl* DockClient(int i) const override { return clients[i]; }
  bool Loading() const override { return loading; }
  TDockLookup FindOwnedComponent(const std::wstring& name) const override {
    for (const auto& [n, c] : owned)
      if (SameText(n, name)) return {true, c};
    return {};
  }
  TPoint ClientToScreen(TPoint p) const override { return {p.X + screenOrigin.X, p.Y + screenOrigin.Y}; }

  void Add(IDockControl* c) {
    if (std::find(controls.begin(), controls.end(), c) == controls.end()) controls.push_back(c);
    if (std::find(clients.begin(), clients.end(), c) == clients.end()) clients.push_back(c);
  }
  // A site realigns its controls when one is docked, undocked, shown or
  // hidden, and that refits its dock manager.
  void Realign() {
    if (manager) manager->RefitToSite(false);
  }
  void Remove(IDockControl* c) {
    controls.erase(std::remove(controls.begin(), controls.end(), c), controls.end());
    clients.erase(std::remove(clients.begin(), clients.end(), c), clients.end());
  }
};

inline IDockSite* FakeForm::HostDockSite() const { return host; }

inline void FakeForm::ManualDock(IDockSite* site, IDockControl* drop, TAlign align) {
  if (host) {
    FakeSite* old = host;
    if (old->manager) old->manager->UndockClient(this);
    old->Remove(this);
    host = nullptr;
    old->Realign();
  }
  if (!site) {
    ++floated;
    return;
  }
  host = static_cast<FakeSite*>(site);
  host->Add(this);
  if (host->manager) host->manager->DockClient(this, align, drop);
  host->Realign();
}

inline void FakeForm::SetVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  if (host && host->manager) {
    host->manager->ClientVisibilityChanged(this, v);
    host->Realign();
  }
}

// A site with its tree and a set of forms its owner knows by name.
struct DockRig {
  FakeCodePage codePage;
  FakeSite site;
  std::deque<FakeForm> forms;
  std::unique_ptr<TFlexDockTree> tree;

  explicit DockRig(TRect client = {0, 0, 600, 300}, bool sideBySide = false, TAlign align = TAlign::None) {
    site.clientRect = client;
    site.align = align;
    MakeTree();
    tree->SideBySide = sideBySide;
  }
  // The tree and the owner's list point into the rig.
  DockRig(const DockRig&) = delete;
  DockRig& operator=(const DockRig&) = delete;
  void MakeTree() {
    site.manager = nullptr;
    tree = std::make_unique<TFlexDockTree>(site, codePage);
    site.manager = tree.get();
  }
  FakeForm& NewForm(const std::wstring& name, bool isForm = true) {
    forms.emplace_back(name, isForm);
    site.owned.push_back({name, &forms.back()});
    return forms.back();
  }
  FakeForm* Find(const std::wstring& name) {
    for (auto& f : forms)
      if (f.Name() == name) return &f;
    return nullptr;
  }
  FakeForm& Dock(const std::wstring& name, TAlign align = TAlign::Right, FakeForm* drop = nullptr) {
    FakeForm* f = Find(name);
    if (!f) f = &NewForm(name);
    f->ManualDock(&site, drop, align);
    return *f;
  }
};

// The tree's shape, one zone per line: orientation letter (- H V), the stored
// limit and the form's name, indented by depth.
inline std::string DumpTree(const TFlexDockTree& tree) {
  std::ostringstream out;
  auto name = [](const TFlexDockZone* z) {
    std::string s;
    if (z->Client())
      for (wchar_t c : z->Client()->Name()) s.push_back(static_cast<char>(c));
    return s;
  };
  std::vector<std::pair<const TFlexDockZone*, int>> pending;
  if (tree.Root()) pending.push_back({tree.Root(), 0});
  while (!pending.empty()) {
    auto [z, depth] = pending.back();
    pending.pop_back();
    out << std::string(depth * 2, ' ') << "-HV"[static_cast<int>(z->Orientation()) % 3] << ' ' << z->Limit();
    if (z->Client()) out << ' ' << name(z);
    out << '\n';
    if (z->NextSibling()) pending.push_back({z->NextSibling(), depth});
    if (z->FirstChild()) pending.push_back({z->FirstChild(), depth + 1});
  }
  return out.str();
}

// The tree's structural invariants, and with checkBounds also that the limits
// of visible children increase and every visible docked form lies inside the
// site. Returns what is broken, or an empty string.
inline std::string CheckDockInvariants(const TFlexDockTree& tree, const IDockSite& site, bool checkBounds) {
  std::ostringstream bad;
  const TFlexDockZone* root = tree.Root();
  if (!root) return "no root";
  if (root->Parent() || root->PrevSibling() || root->NextSibling()) bad << "root has a parent or siblings; ";
  if (root->Client()) bad << "root holds a form; ";
  if (tree.UpdateDepth() != 0) bad << "update nesting left at " << tree.UpdateDepth() << "; ";
  std::set<IDockControl*> held;
  int reachable = 0;
  std::vector<const TFlexDockZone*> pending{root};
  while (!pending.empty()) {
    const TFlexDockZone* z = pending.back();
    pending.pop_back();
    ++reachable;
    if (z->Client()) {
      if (z->FirstChild()) bad << "a form's zone has children; ";
      if (!held.insert(z->Client()).second) bad << "a form is held twice; ";
    } else if (z != root && z->ChildCount() < 2) {
      bad << "inner zone with " << z->ChildCount() << " children; ";
    }
    if (z->FirstChild() && z->FirstChild()->PrevSibling()) bad << "first child has a previous sibling; ";
    int lastLimit = 0;
    bool first = true;
    for (const TFlexDockZone* c = z->FirstChild(); c; c = c->NextSibling()) {
      if (c->Parent() != z) bad << "child with a wrong parent; ";
      if (c->NextSibling() && c->NextSibling()->PrevSibling() != c) bad << "broken sibling links; ";
      if (checkBounds && c->Visible() && z->Orientation() != TDockOrientation::None) {
        const int l = c->EffectiveLimit();
        if (!first && l <= lastLimit) bad << "visible limits do not increase (" << lastLimit << ", " << l << "); ";
        if (l <= c->Begin()) bad << "visible zone without extent (" << c->Begin() << ", " << l << "); ";
        if (l > z->ChildrenEnd()) bad << "limit " << l << " beyond its parent's end " << z->ChildrenEnd() << "; ";
        lastLimit = l;
        first = false;
      }
      pending.push_back(c);
    }
  }
  if (reachable != tree.ZoneCount()) bad << tree.ZoneCount() - reachable << " zones outside the tree; ";
  if (checkBounds) {
    const TRect r = site.ClientRect();
    auto inside = [&](const TRect& b) {
      return b.Left >= r.Left && b.Top >= r.Top && b.Right <= r.Right && b.Bottom <= r.Bottom;
    };
    for (IDockControl* f : held) {
      if (!f->Visible()) continue;
      const TRect zone = tree.GetClientBounds(f);
      if (!inside(zone))
        bad << "zone outside the site (" << zone.Left << ',' << zone.Top << ',' << zone.Right << ',' << zone.Bottom
            << "); ";
      // A splitter dragged to its 12-pixel margin can leave a zone thinner than
      // its grabber strip; such a form's size comes out negative and only its
      // zone is placed.
      const TRect b = f->Bounds();
      if (b.Right >= b.Left && b.Bottom >= b.Top && !inside(b))
        bad << "form outside the site (" << b.Left << ',' << b.Top << ',' << b.Right << ',' << b.Bottom << "); ";
    }
  }
  return bad.str();
}
