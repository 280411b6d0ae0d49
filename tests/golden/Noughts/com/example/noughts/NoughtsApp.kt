// Automatisch aus Noughts/NoughtsApp.swift erzeugt von tovrane.
@file:Suppress("UNUSED_VARIABLE", "UNUSED_PARAMETER", "UNREACHABLE_CODE", "NAME_SHADOWING", "UNCHECKED_CAST", "RedundantExplicitType", "FunctionName", "LocalVariableName", "PropertyName", "ClassName", "EnumEntryName", "unused", "UNUSED_EXPRESSION", "USELESS_CAST", "SENSELESS_COMPARISON", "UNNECESSARY_SAFE_CALL", "UNNECESSARY_NOT_NULL_ASSERTION")

package com.example.noughts

import androidx.compose.runtime.*
import tovrane.runtime.*
@Composable @NonSkippableComposable
fun NoughtsApp() {
    val self = remember { NoughtsAppRoot() }
    self._compactRows = rememberAppStorage("compactRows", false)
    self.body()
}

class NoughtsAppRoot() {
    var store by mutableStateOf<GameStore>(GameStore(), neverEqualPolicy())
    lateinit var _compactRows: MutableState<Boolean>
    var compactRows: Boolean
        get() = _compactRows.value
        set(v) { _compactRows.value = v }
    @Composable @NonSkippableComposable
    fun body() {
        WindowGroup { GameListView(mod = Mod().environmentObject(store).environment(LocalCompactRows, compactRows)) }
    }
}

