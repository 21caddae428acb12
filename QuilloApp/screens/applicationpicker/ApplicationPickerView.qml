pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillo.Ui
import Quillo.ApplicationPicker

// The screen on which a person chooses the application a slot opens. All
// state and rules live in the model ("picker"); this only lays out and binds.
Page {
    id: view
    Accessible.name: "选择应用"
    required property ApplicationPickerModel picker

    readonly property bool grid: picker.effectiveLayout === "grid"
    background: Rectangle { color: palette.window }

    // As on every sheet, Escape is "取消".
    Shortcut {
        sequence: "Escape"
        onActivated: view.picker.cancel()
    }

    Connections {
        target: view.picker
        function onShowsManualEntryChanged() {
            if (view.picker.showsManualEntry)
                stack.push(manualPage)
            else if (stack.depth > 1)
                stack.pop()
        }
    }

    StackView {
        id: stack
        anchors.fill: parent
        initialItem: mainPage
    }

    Component {
        id: mainPage
        Page {
            // The sheet's page says it; this one would be read again before each control.
            Accessible.ignored: true
            background: Rectangle { color: palette.window }
            header: ToolBar {
                RowLayout {
                    anchors.fill: parent
                    ToolButton {
                        Accessible.onPressAction: clicked()
                        objectName: "cancelButton"
                        text: "取消"
                        onClicked: view.picker.cancel()
                    }
                    Label {
                        text: "选择应用"
                        font.bold: true
                        font.pixelSize: Theme.bodySize
                        horizontalAlignment: Text.AlignHCenter
                        Layout.fillWidth: true
                    }
                    ToolButton {
                        Accessible.onPressAction: clicked()
                        objectName: "manualEntryButton"
                        text: "手动添加"
                        onClicked: view.picker.showsManualEntry = true
                    }
                }
            }

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                ColumnLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.topMargin: 8
                    Layout.bottomMargin: 8

                    TabBar {
                        id: sourceSelector
                        objectName: "sourceSelector"
                        Accessible.name: "应用来源"
                        currentIndex: view.picker.source
                        onCurrentIndexChanged: view.picker.source = currentIndex
                        Layout.fillWidth: true
                        Layout.minimumHeight: 44
                        Repeater {
                            model: view.picker.sourceLabels
                            TabButton {
                                required property string modelData
                                objectName: "sourceButton"
                                text: modelData
                                // A screen reader's press or toggle chooses the tab.
                                Accessible.onPressAction: checked = true
                                Accessible.onToggleAction: checked = true
                                // The bar takes its buttons' height; a fixed
                                // height would overflow it into its margin.
                                implicitHeight: 44
                            }
                        }
                    }

                    RowLayout {
                        spacing: 8
                        Layout.fillWidth: true
                        Rectangle {
                            radius: 12
                            color: palette.alternateBase
                            Layout.fillWidth: true
                            Layout.minimumHeight: 44
                            RowLayout {
                                anchors.fill: parent
                                anchors.leftMargin: 10
                                spacing: 4
                                Symbol {
                                    name: "magnifyingglass"
                                    color: palette.placeholderText
                                }
                                TextField {
                                    id: searchField
                                    objectName: "searchField"
                                    placeholderText: "搜索应用"
                                    Accessible.name: "搜索应用"
                                    text: view.picker.query
                                    onTextEdited: view.picker.query = text
                                    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                                    EnterKey.type: Qt.EnterKeySearch
                                    background: FocusFrame { shown: searchField.activeFocus }
                                    Layout.fillWidth: true
                                    onActiveFocusChanged: view.picker.isSearchFocused = activeFocus
                                    Keys.onReturnPressed: view.picker.submitSearchKey()
                                    Keys.onEnterPressed: view.picker.submitSearchKey()
                                    Keys.onDownPressed: {
                                        const list = [installedList, catalogList, storeList][view.picker.source]
                                        if (list.visible)
                                            list.focusFirst()
                                    }
                                    Connections {
                                        target: view.picker
                                        function onSearchFocusChanged() {
                                            if (!view.picker.isSearchFocused)
                                                searchField.focus = false
                                        }
                                        function onQueryChanged() {
                                            if (searchField.text !== view.picker.query)
                                                searchField.text = view.picker.query
                                        }
                                    }
                                }
                                SymbolButton {
                                    objectName: "clearSearchButton"
                                    visible: view.picker.query.length > 0
                                    text: "清除搜索"
                                    symbol: "xmark.circle.fill"
                                    symbolColor: palette.placeholderText
                                    implicitWidth: 44
                                    implicitHeight: 44
                                    onClicked: view.picker.clearQuery()
                                }
                            }
                        }
                        SymbolButton {
                            objectName: "layoutButton"
                            visible: !view.picker.accessibilityTextSize
                            text: view.picker.layoutButtonLabel
                            symbol: view.picker.layoutButtonSymbol
                            implicitWidth: 44
                            implicitHeight: 44
                            onClicked: view.picker.toggleLayout()
                        }
                    }
                }

                Rectangle { color: palette.mid; implicitHeight: 1; Layout.fillWidth: true }

                StackLayout {
                    currentIndex: view.picker.source
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    // This machine's installed applications, by name.
                    Item {
                        ColumnLayout {
                            objectName: "installedLoading"
                            anchors.centerIn: parent
                            visible: view.picker.installedLoading
                            BusyIndicator { running: parent.visible; Layout.alignment: Qt.AlignHCenter }
                            Label { text: "正在读取本机应用…"; Layout.alignment: Qt.AlignHCenter }
                        }
                        EmptyStatePanel {
                            anchors.fill: parent
                            visible: !view.picker.installedLoading && view.picker.installedCells.length === 0
                            symbol: "magnifyingglass"
                            title: "没有匹配的本机应用"
                        }
                        ApplicationResultsList {
                            id: installedList
                            objectName: "installedList"
                            anchors.fill: parent
                            visible: view.picker.installedCells.length > 0
                            sections: [{ title: "", entries: view.picker.installedCells }]
                            grid: view.grid
                            onMovementStarted: view.picker.isSearchFocused = false
                            onChosen: entry => view.picker.chooseInstalled(entry.bundleIdentifier)
                            Connections {
                                target: view.picker
                                function onQueryChanged() { installedList.positionViewAtBeginning() }
                            }
                        }
                    }

                    // The shipped catalog, under its headings.
                    Item {
                        EmptyStatePanel {
                            anchors.fill: parent
                            visible: view.picker.catalogSections.length === 0
                            symbol: "magnifyingglass"
                            title: "没有匹配的常用应用"
                        }
                        ApplicationResultsList {
                            id: catalogList
                            objectName: "catalogList"
                            anchors.fill: parent
                            visible: view.picker.catalogSections.length > 0
                            sections: view.picker.catalogSections
                            grid: view.grid
                            onMovementStarted: view.picker.isSearchFocused = false
                            onChosen: entry => view.picker.chooseCatalogEntry(entry.bundleIdentifier)
                            onShowStorePage: url => view.picker.openStorePage(url)
                            // Every change of the query shows the list from its top.
                            Connections {
                                target: view.picker
                                function onQueryChanged() { catalogList.showFromTop() }
                            }
                        }
                    }

                    // The App Store search.
                    ColumnLayout {
                        spacing: 0
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.leftMargin: 16
                            Layout.rightMargin: 16
                            Layout.minimumHeight: 52
                            ComboBox {
                                id: regionPicker
                                objectName: "regionPicker"
                                Accessible.name: "App Store 地区"
                                model: view.picker.countries
                                textRole: "title"
                                valueRole: "value"
                                delegate: ChoiceDelegate { box: regionPicker }
                                implicitHeight: 44
                                Component.onCompleted: currentIndex = indexOfValue(view.picker.country)
                                onActivated: view.picker.country = currentValue
                            }
                            Item { Layout.fillWidth: true }
                            Button {
                                Accessible.onPressAction: clicked()
                                objectName: "searchButton"
                                text: "搜索"
                                icon.name: ""
                                enabled: view.picker.searchAllowed
                                implicitHeight: 44
                                onClicked: view.picker.startSearch()
                                contentItem: RowLayout {
                                    spacing: 6
                                    Symbol { name: "magnifyingglass"; color: parent.parent.enabled ? palette.buttonText : palette.placeholderText }
                                    Label { text: "搜索"; font.pixelSize: Theme.bodySize }
                                }
                            }
                        }
                        Rectangle { color: palette.mid; implicitHeight: 1; Layout.fillWidth: true }
                        Item {
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            readonly property int searchState: view.picker.searchState
                            readonly property bool empty: view.picker.storeResults.length === 0

                            EmptyStatePanel {
                                anchors.fill: parent
                                visible: parent.searchState === ApplicationPickerModel.NotSearched
                                symbol: "magnifyingglass"
                                title: "搜索 App Store"
                                description: "输入应用名称并点搜索。"
                            }
                            ColumnLayout {
                                anchors.centerIn: parent
                                visible: parent.searchState === ApplicationPickerModel.Searching
                                BusyIndicator { running: parent.visible; Layout.alignment: Qt.AlignHCenter }
                                Label { text: "正在搜索应用…"; Layout.alignment: Qt.AlignHCenter }
                            }
                            EmptyStatePanel {
                                anchors.fill: parent
                                visible: parent.searchState === ApplicationPickerModel.Failed
                                symbol: "wifi.exclamationmark"
                                title: "暂时无法搜索"
                                description: "请检查网络后重新搜索。"
                            }
                            EmptyStatePanel {
                                anchors.fill: parent
                                visible: parent.searchState === ApplicationPickerModel.Loaded && parent.empty
                                symbol: "magnifyingglass"
                                title: "没有找到匹配应用"
                                description: "试试其他名称或商店地区。"
                            }
                            ApplicationResultsList {
                                id: storeList
                                objectName: "storeResults"
                                anchors.fill: parent
                                visible: parent.searchState === ApplicationPickerModel.Loaded && !parent.empty
                                sections: [{ title: "", entries: view.picker.storeResults }]
                                grid: view.grid
                                onMovementStarted: view.picker.isSearchFocused = false
                                onChosen: (entry, index) => view.picker.chooseStoreResult(index)
                                onShowStorePage: url => view.picker.openStorePage(url)
                                // Every new search shows its results from the top.
                                Connections {
                                    target: view.picker
                                    function onSearchStateChanged() { storeList.showFromTop() }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: manualPage
        Page {
            background: Rectangle { color: palette.window }
            header: ToolBar {
                RowLayout {
                    anchors.fill: parent
                    ToolButton {
                        Accessible.onPressAction: clicked()
                        text: "‹ 返回"
                        onClicked: view.picker.showsManualEntry = false
                    }
                    Label {
                        text: "手动添加应用"
                        font.bold: true
                        font.pixelSize: Theme.bodySize
                        horizontalAlignment: Text.AlignHCenter
                        Layout.fillWidth: true
                    }
                    Item { implicitWidth: 60 }
                }
            }
            ColumnLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 16
                spacing: 12
                TextField {
                    objectName: "manualNameField"
                    placeholderText: "应用名称"
                    Accessible.name: "应用名称"
                    text: view.picker.manualName
                    onTextEdited: view.picker.manualName = text
                    Layout.fillWidth: true
                }
                TextField {
                    objectName: "manualIdentifierField"
                    placeholderText: "应用标识，例如 com.example.app"
                    Accessible.name: "应用标识，例如 com.example.app"
                    text: view.picker.manualIdentifier
                    onTextEdited: view.picker.manualIdentifier = text
                    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    Layout.fillWidth: true
                }
                Button {
                    Accessible.onPressAction: clicked()
                    objectName: "chooseManualButton"
                    text: "选择此应用"
                    enabled: view.picker.manualEntryAllowed
                    onClicked: view.picker.chooseManualEntry()
                    Layout.fillWidth: true
                }
            }
        }
    }
}
