// Automatisch aus Noughts/Player.swift erzeugt von tovrane.
@file:Suppress("UNUSED_VARIABLE", "UNUSED_PARAMETER", "UNREACHABLE_CODE", "NAME_SHADOWING", "UNCHECKED_CAST", "RedundantExplicitType", "FunctionName", "LocalVariableName", "PropertyName", "ClassName", "EnumEntryName", "unused", "UNUSED_EXPRESSION", "USELESS_CAST", "SENSELESS_COMPARISON", "UNNECESSARY_SAFE_CALL", "UNNECESSARY_NOT_NULL_ASSERTION")

package com.example.noughts

import androidx.compose.runtime.*
import tovrane.runtime.*
open class Player : Describable {
    open var name: String = ""
    open lateinit var mark: Mark
    override val title: String
        get() = name
    constructor(name: String, mark: Mark) {
        this.name = name
        this.mark = mark
    }
    open fun chooseMove(on: Board): Int? {
        val board = on
        return null
    }
}

open class ComputerPlayer : Player {
    open lateinit var difficulty: Difficulty
    override val title: String
        get() = "Computer (${difficulty.name_})"
    constructor(difficulty: Difficulty) : super(name = "Computer", mark = Mark.nought) {
        this.difficulty = difficulty
    }
    override fun chooseMove(on: Board): Int? {
        val board = on
        val free = board.freeIndices
        if ((difficulty != Difficulty.relaxed)) {
            for (index in free) {
                var trial = valueCopy(board)
                trial.place(mark, at = index)
                if ((trial.winner == mark)) {
                    return index
                }
            }
        }
        if ((free.contains(4) && (difficulty == Difficulty.sharp))) {
            return 4
        }
        return free.randomElement()
    }
}

class GameClock {
    var seconds by mutableStateOf<Int>(0, neverEqualPolicy())
    private var timer: Timer? = null
    fun start() {
        timer?.invalidate()
        seconds = 0
        timer = Timer.scheduledTimer(withTimeInterval = 1.0, repeats = true) { _ -> this?.seconds += 1 }
    }
    fun stop() {
        timer?.invalidate()
        timer = null
    }
    // tovrane: nicht übersetzt (deinit):
    // fun deinit() {
    //     timer?.invalidate()
    // }
}

