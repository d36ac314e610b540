#pragma once
// Data sources and data links: how grids, data-aware controls and detail
// datasets follow a dataset. A data source connects one dataset to any
// number of links; the dataset's notifications (DataEventKind) reach every
// link of every source attached to it, and the source's own handlers.
//
// A link sees its own window of BufferCount records within the dataset's
// buffer window: RecordCount() of them hold records and ActiveRecord() is the
// active one; a grid sets ActiveRecord to read each row and sets it back.
#include <functional>
#include <string>
#include <vector>

#include "platform/dataset.h"

namespace didur {

class TDataLink;

class TDataSource {
 public:
  TDataSource() = default;
  explicit TDataSource(TDataSet* dataset) { SetDataSet(dataset); }
  ~TDataSource();
  TDataSource(const TDataSource&) = delete;
  TDataSource& operator=(const TDataSource&) = delete;

  TDataSet* DataSet() const { return dataset_; }
  void SetDataSet(TDataSet* dataset);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // The dataset's state as the links see it: inactive without a dataset or
  // while the source is disabled.
  DataSetState State() const { return state_; }

  // field is the changed field, or null when the record or position changed.
  std::function<void(TDataSource&, TField* field)> OnDataChange;
  std::function<void(TDataSource&)> OnStateChange;
  std::function<void(TDataSource&)> OnUpdateData;

 private:
  friend class TDataSet;
  friend class TDataLink;
  void DataEvent(DataEventKind event, TField* field, int info);
  void UpdateState();
  void AddLink(TDataLink* link);
  void RemoveLink(TDataLink* link);

  TDataSet* dataset_ = nullptr;
  bool enabled_ = true;
  DataSetState state_ = DataSetState::Inactive;
  std::vector<TDataLink*> links_;
};

class TDataLink {
 public:
  TDataLink() = default;
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return source_; }
  void SetDataSource(TDataSource* source);
  TDataSet* DataSet() const { return source_ ? source_->DataSet() : nullptr; }
  bool Active() const { return active_; }
  bool Editing() const { return editing_; }

  int BufferCount() const { return buffer_count_; }
  void SetBufferCount(int value);
  int ActiveRecord() const;
  void SetActiveRecord(int value);
  int RecordCount() const;
  // Puts the dataset into edit state; false when it cannot be edited.
  bool Edit();

 protected:
  virtual void ActiveChanged() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int /*distance*/) { DataSetChanged(); }
  virtual void EditingChanged() {}
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(TField* /*field*/) {}
  virtual void UpdateData() {}
  virtual void CheckBrowseMode() {}

 private:
  friend class TDataSource;
  friend class TDataSet;
  void DataEvent(DataEventKind event, TField* field, int info);
  void UpdateState();
  void SetActive(bool value);
  int UpdateRange(int shift);

  TDataSource* source_ = nullptr;
  bool active_ = false;
  bool editing_ = false;
  int buffer_count_ = 1;
  int first_record_ = 0;
};

// The link of a detail dataset to its master: it names the master's link
// fields and tells the detail when the master moves or its link fields
// change (OnMasterChange) and when the master closes (OnMasterDisable).
class TMasterDataLink : public TDataLink {
 public:
  explicit TMasterDataLink(TDataSet* detail) : detail_(detail) {}

  const std::string& FieldNames() const { return field_names_; }
  void SetFieldNames(const std::string& names);
  // The master's link fields, while the link is active.
  const std::vector<TField*>& Fields() const { return fields_; }

  std::function<void()> OnMasterChange;
  std::function<void()> OnMasterDisable;

 protected:
  void ActiveChanged() override;
  void CheckBrowseMode() override;
  void LayoutChanged() override { ActiveChanged(); }
  void RecordChanged(TField* field) override;

 private:
  TDataSet* detail_;
  std::string field_names_;
  std::vector<TField*> fields_;
};

}  // namespace didur
