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
    Accessible.name: view.picker.texts.title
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
                        text: view.picker.texts.cancel
                        onClicked: view.picker.cancel()
                    }
                    Label {
                        text: view.picker.texts.title
                        font.bold: true
                        font.pixelSize: Theme.bodySize
                        horizontalAlignment: Text.AlignHCenter
                        Layout.fillWidth: true
                    }
                    ToolButton {
                        Accessible.onPressAction: clicked()
                        objectName: "manualEntryButton"
                        text: view.picker.texts.manualEntry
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
                        Accessible.name: view.picker.texts.sources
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
                                    placeholderText: view.picker.texts.searchPlaceholder
                                    Accessible.name: view.picker.texts.searchPlaceholder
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
                                    text: view.picker.texts.clearSearch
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
                            Label { text: view.picker.texts.readingInstalled; Layout.alignment: Qt.AlignHCenter }
                        }
                        EmptyStatePanel {
                            anchors.fill: parent
                            visible: !view.picker.installedLoading && view.picker.installedResults.isEmpty
                            symbol: "magnifyingglass"
                            title: view.picker.texts.noInstalledMatch
                        }
                        ApplicationResultsList {
                            id: installedList
                            objectName: "installedList"
                            anchors.fill: parent
                            visible: !view.picker.installedResults.isEmpty
                            results: view.picker.installedResults
                            texts: view.picker.texts
                            grid: view.grid
                            onMovementStarted: view.picker.isSearchFocused = false
                            onChosen: bundleIdentifier => view.picker.chooseInstalled(bundleIdentifier)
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
                            visible: view.picker.catalogResults.isEmpty
                            symbol: "magnifyingglass"
                            title: view.picker.texts.noCatalogMatch
                        }
                        ApplicationResultsList {
                            id: catalogList
                            objectName: "catalogList"
                            anchors.fill: parent
                            visible: !view.picker.catalogResults.isEmpty
                            results: view.picker.catalogResults
                            texts: view.picker.texts
                            grid: view.grid
                            onMovementStarted: view.picker.isSearchFocused = false
                            onChosen: bundleIdentifier => view.picker.chooseCatalogEntry(bundleIdentifier)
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
                                Accessible.name: view.picker.texts.storeRegion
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
                                text: view.picker.texts.search
                                icon.name: ""
                                enabled: view.picker.searchAllowed
                                implicitHeight: 44
                                onClicked: view.picker.startSearch()
                                contentItem: RowLayout {
                                    spacing: 6
                                    Symbol { name: "magnifyingglass"; color: parent.parent.enabled ? palette.buttonText : palette.placeholderText }
                                    Label { text: view.picker.texts.search; font.pixelSize: Theme.bodySize }
                                }
                            }
                        }
                        Rectangle { color: palette.mid; implicitHeight: 1; Layout.fillWidth: true }
                        Item {
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            readonly property int searchState: view.picker.searchState
                            readonly property bool empty: view.picker.storeResults.isEmpty

                            EmptyStatePanel {
                                anchors.fill: parent
                                visible: parent.searchState === ApplicationPickerModel.NotSearched
                                symbol: "magnifyingglass"
                                title: view.picker.texts.storeIdleTitle
                                description: view.picker.texts.storeIdleDescription
                            }
                            ColumnLayout {
                                anchors.centerIn: parent
                                visible: parent.searchState === ApplicationPickerModel.Searching
                                BusyIndicator { running: parent.visible; Layout.alignment: Qt.AlignHCenter }
                                Label { text: view.picker.texts.searching; Layout.alignment: Qt.AlignHCenter }
                            }
                            EmptyStatePanel {
                                anchors.fill: parent
                                visible: parent.searchState === ApplicationPickerModel.Failed
                                symbol: "wifi.exclamationmark"
                                title: view.picker.texts.searchFailedTitle
                                description: view.picker.texts.searchFailedDescription
                            }
                            EmptyStatePanel {
                                anchors.fill: parent
                                visible: parent.searchState === ApplicationPickerModel.Loaded && parent.empty
                                symbol: "magnifyingglass"
                                title: view.picker.texts.noStoreMatchTitle
                                description: view.picker.texts.noStoreMatchDescription
                            }
                            ApplicationResultsList {
                                id: storeList
                                objectName: "storeResults"
                                anchors.fill: parent
                                visible: parent.searchState === ApplicationPickerModel.Loaded && !parent.empty
                                results: view.picker.storeResults
                                texts: view.picker.texts
                                grid: view.grid
                                onMovementStarted: view.picker.isSearchFocused = false
                                onChosen: (bundleIdentifier, index) => view.picker.chooseStoreResult(index)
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
                        text: view.picker.texts.back
                        onClicked: view.picker.showsManualEntry = false
                    }
                    Label {
                        text: view.picker.texts.manualTitle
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
                    placeholderText: view.picker.texts.manualName
                    Accessible.name: view.picker.texts.manualName
                    text: view.picker.manualName
                    onTextEdited: view.picker.manualName = text
                    Layout.fillWidth: true
                }
                TextField {
                    objectName: "manualIdentifierField"
                    placeholderText: view.picker.texts.manualIdentifier
                    Accessible.name: view.picker.texts.manualIdentifier
                    text: view.picker.manualIdentifier
                    onTextEdited: view.picker.manualIdentifier = text
                    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    Layout.fillWidth: true
                }
                Button {
                    Accessible.onPressAction: clicked()
                    objectName: "chooseManualButton"
                    text: view.picker.texts.chooseManual
                    enabled: view.picker.manualEntryAllowed
                    onClicked: view.picker.chooseManualEntry()
                    Layout.fillWidth: true
                }
            }
        }
    }
}
