#include "master/Descriptors.h"

namespace rx::master {

namespace {

using K = EditField::Kind;

EditField text(const char* name, const char* column, const char* label) {
  return {QString::fromUtf8(name), QString::fromUtf8(column), QString::fromUtf8(label)};
}

EditField lookup(const char* name, const char* column, const char* label, Lookup list) {
  EditField f = text(name, column, label);
  f.kind = K::Lookup;
  f.lookup = list;
  return f;
}

// The usual check of a typed field: "<name> 不能为空！请重新录入！".
FieldCheck typed(const char* name) {
  const QString n = QString::fromUtf8(name);
  return {n, n + QStringLiteral(" 不能为空！请重新录入！")};
}

FieldCheck other(const char* name, const char* message,
                 FieldCheck::Kind kind = FieldCheck::Kind::Required) {
  return {QString::fromUtf8(name), QString::fromUtf8(message), kind};
}

const char* const kRemarkLabel = "备        注：";

Descriptor makeDepartments() {
  Descriptor d;
  d.className = QStringLiteral("TfrmDepartment");
  d.caption = QStringLiteral("部门管理");
  d.table = QStringLiteral("SDepartment");
  d.listSql = QStringLiteral("select DName as 部门名称,Remark as 备注,thePY from SDepartment");
  d.groupCaption = QStringLiteral("部门信息");
  d.fields = {text("部门名称", "DName", "部门名称："), text("备注", "Remark", kRemarkLabel)};
  d.nameField = d.focusField = QStringLiteral("部门名称");
  d.checks = {typed("部门名称")};
  d.uniqueSql = QStringLiteral("select * from SDepartment Where DName=?");
  d.uniqueField = d.nameField;
  d.uniqueMessage = QStringLiteral("部门名称 添加重复！");
  d.guard = DeleteGuard{QStringLiteral("select ID from SPerson where DName=?"), d.nameField, false,
                        QString(), QStringLiteral("该 部门 下有 人员 记录，不能删除！")};
  d.hidden = {QStringLiteral("thePY")};
  return d;
}

Descriptor makePersons() {
  Descriptor d;
  d.className = QStringLiteral("TfrmPerson");
  d.caption = QStringLiteral("人员管理");
  d.table = QStringLiteral("SPerson");
  d.listSql = QStringLiteral(
      "select theNum as 工号,DName as 部门名称,PName as 人员姓名,theJob as 职务,"
      "thePhone as 联系方式,theIDCard as 身份证号,theAddress as 住址,Remark as 备注,thePY"
      " from SPerson order by DName");
  d.groupCaption = QStringLiteral("人员信息");
  d.fields = {text("工号", "theNum", "工        号："),
              lookup("部门名称", "DName", "部门名称：", Lookup::Department),
              text("人员姓名", "PName", "姓        名："),
              text("职务", "theJob", "职        务："),
              text("联系方式", "thePhone", "联系方式："),
              text("身份证号", "theIDCard", "身份证号："),
              text("住址", "theAddress", "住        址："),
              text("备注", "Remark", kRemarkLabel)};
  d.nameField = QStringLiteral("人员姓名");
  d.focusField = QStringLiteral("工号");
  d.checks = {typed("工号"), other("部门名称", "部门名称 不能为空！请选择 部门名称！"),
              typed("人员姓名")};
  d.uniqueSql = QStringLiteral("select * from SPerson Where theNum=?");
  d.uniqueField = QStringLiteral("工号");
  d.uniqueMessage = QStringLiteral("工号 添加重复！");
  d.titleSort = true;
  d.hidden = {QStringLiteral("thePY")};
  d.widths = {{QStringLiteral("联系方式"), 160},
              {QStringLiteral("住址"), 160},
              {QStringLiteral("备注"), 160}};
  return d;
}

Descriptor makeStorages() {
  Descriptor d;
  d.className = QStringLiteral("TfrmStorage");
  d.caption = QStringLiteral("仓库设置");
  d.table = QStringLiteral("SStorage");
  d.listSql = QStringLiteral("select SName as 仓库名称,Remark as 备注,thePY,ID from SStorage");
  d.groupCaption = QStringLiteral("仓库信息");
  d.fields = {text("仓库名称", "SName", "仓库名称："), text("备注", "Remark", kRemarkLabel)};
  d.nameField = d.focusField = QStringLiteral("仓库名称");
  d.checks = {typed("仓库名称")};
  d.uniqueSql = QStringLiteral("select * from SStorage Where SName=?");
  d.uniqueField = d.nameField;
  d.uniqueMessage = QStringLiteral("仓库名称 添加重复！");
  // The storage's stock-book rows go with it; its documents and ledger rows stay.
  d.cascade = {QStringLiteral("DELETE FROM UWare Where SID=?")};
  d.hidden = {QStringLiteral("thePY")};
  return d;
}

Descriptor makeMerchants() {
  Descriptor d;
  d.className = QStringLiteral("TfrmMerchant");
  d.caption = QStringLiteral("供应商管理");
  d.table = QStringLiteral("UMerchant");
  d.listSql = QStringLiteral(
      "select MName as 商家名称,MPhone as 电话号码,MProson as 联系人,MAddress as 地址,"
      "Remark as 备注,thePY,ID from UMerchant");
  d.groupCaption = QStringLiteral("供应商信息");
  d.fields = {text("商家名称", "MName", "商家名称："), text("电话号码", "MPhone", "电话号码："),
              text("联系人", "MProson", "联  系  人："), text("地址", "MAddress", "地        址："),
              text("备注", "Remark", kRemarkLabel)};
  d.nameField = d.focusField = QStringLiteral("商家名称");
  d.checks = {typed("商家名称")};
  d.uniqueSql = QStringLiteral("select * from UMerchant Where MName=?");
  d.uniqueField = d.nameField;
  d.uniqueMessage = QStringLiteral("商家名称 添加重复！");
  d.hidden = {QStringLiteral("thePY")};
  d.widths = {{QStringLiteral("备注"), 260}};
  return d;
}

Descriptor makeArticleTypes() {
  Descriptor d;
  d.className = QStringLiteral("TfrmAType");
  d.caption = QStringLiteral("物品分类管理");
  d.table = QStringLiteral("UAType");
  d.listSql = QStringLiteral(
      "select theName as 分类名称,Remark as 备注,theYJ as 库存预警,YJMin as 最低库存,"
      "YJMid as 安全库存,YJMax as 最高库存, ID  from UAType");
  d.groupCaption = QStringLiteral("物品分类信息");
  d.fields = {text("分类名称", "theName", "分类名称："), text("备注", "Remark", kRemarkLabel)};
  d.nameField = d.focusField = QStringLiteral("分类名称");
  d.checks = {typed("分类名称")};
  d.uniqueSql = QStringLiteral("select * from UAType Where theName=?");
  d.uniqueField = d.nameField;
  d.uniqueMessage = QStringLiteral("分类名称 添加重复！");
  // Types carry no pinyin code; their thresholds change only through the threshold dialog.
  d.pinyin = false;
  d.thresholdsFromSettings = true;
  d.rereadAfterEdit = true;
  d.thresholdColumns = true;
  return d;
}

Descriptor makeArticles() {
  Descriptor d;
  d.className = QStringLiteral("TfrmArticle_M");
  d.caption = QStringLiteral("物品管理");
  d.table = QStringLiteral("UArticle");
  d.listSql = QStringLiteral(
      "select AType as 物品分类, theNum as 物品编码, AName as 物品名称, AStandard as 规格, "
      "AUnit as 单位, APrice as 单价, Remark as 备注, theYJ as 库存预警,YJMin as 最低库存,"
      "YJMid as 安全库存,YJMax as 最高库存, thePY,theDate,ID from UArticle order by id");
  d.groupCaption = QStringLiteral("物品信息");
  EditField price = text("单价", "APrice", "单        价：");
  price.kind = K::Number;
  d.fields = {lookup("物品分类", "AType", "物品分类：", Lookup::ArticleType),
              text("物品编码", "theNum", "物品编码："),
              text("物品名称", "AName", "物品名称："),
              text("规格", "AStandard", "规        格："),
              text("单位", "AUnit", "单        位："),
              price,
              text("备注", "Remark", kRemarkLabel)};
  d.nameField = d.focusField = QStringLiteral("物品名称");
  // A price that is not a number is refused here; the engine would otherwise store the text.
  d.checks = {typed("物品编码"),
              other("物品分类", "物品分类 不能为空！"),
              typed("物品名称"),
              typed("规格"),
              typed("单位"),
              typed("单价"),
              other("单价", "单价 必须是数字！请重新录入！", FieldCheck::Kind::Number)};
  d.uniqueSql = QStringLiteral("select * from UArticle Where theNum=?");
  d.uniqueField = QStringLiteral("物品编码");
  d.uniqueMessage = QStringLiteral("物品编码 添加重复！");
  d.guard = DeleteGuard{QStringLiteral("Select WCount from UWare Where AID=?"), kKey, true,
                        d.nameField, QStringLiteral(" 有库存，不能删除！")};
  // Its stock-book rows (all at zero once the guard let the delete through) go with it.
  d.cascade = {QStringLiteral("DELETE FROM UWare Where AID=?")};
  d.stampLoginDate = true;
  d.thresholdsFromSettings = true;
  d.titleSort = true;
  d.thresholdColumns = true;
  d.hidden = {QStringLiteral("thePY"), QStringLiteral("theDate")};
  d.widths = {{QStringLiteral("物品名称"), 180}, {QStringLiteral("单价"), 60}};
  return d;
}

}  // namespace

const Descriptor& departments() {
  static const Descriptor d = makeDepartments();
  return d;
}
const Descriptor& persons() {
  static const Descriptor d = makePersons();
  return d;
}
const Descriptor& storages() {
  static const Descriptor d = makeStorages();
  return d;
}
const Descriptor& merchants() {
  static const Descriptor d = makeMerchants();
  return d;
}
const Descriptor& articleTypes() {
  static const Descriptor d = makeArticleTypes();
  return d;
}
const Descriptor& articles() {
  static const Descriptor d = makeArticles();
  return d;
}

const Descriptor* descriptorFor(const QString& className) {
  for (const Descriptor* d :
       {&departments(), &persons(), &storages(), &merchants(), &articleTypes(), &articles()})
    if (d->className == className) return d;
  return nullptr;
}

}  // namespace rx::master
