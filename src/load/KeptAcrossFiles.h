// The stores code anywhere under src/ writes and keeps across files, each group with why it
// outlives the file shown (scripts/check-read-reset reads this block beside the one of
// load/FileReadStores.h).  A store named alone is kept whole: its members a page or a step
// changes are named member by member.
#pragma once

// Kept across files:
//   The installed calibration's members: every record a load or a step installs writes its
//     coefficients, form, table and pairs (ResetCalibrationForNewFile starts the counts and flags
//     that say which of them a file has); the calibration page, the offset and gain boxes and the
//     fit change them for the file shown, and Keep Calibration carries them on by the analyst's
//     choice.
//     g_FileCalibration.{pairs, table}, g_PrimaryCalibration.{SetPolynomial, coeffs, pairs, table}.
//   The second spectrum's calibration, which stays with the second spectrum while a file opens
//     and is written whole by each of its loads.
//     g_SecondCalibBeforeLoad, g_SecondCalibration.{SetPolynomial, coeffs, form, pairs, table},
//     g_SecondFileCalibration, g_SecondFileCalibration.{coeffs, form, pairs.count,
//     pairs.deviations, pairs.energies, pairs.on, table}.
//   The count-rate chart's energy windows, the user's: a reader of a chart file fits their
//     channels to its spectra while it reads.
//     g_ChartEnergyWindows.{applied, apply_parity, drag_edge, drag_started, edited, hover_edge,
//     norm_color, norm_color_dark, norm_high, norm_low, norm_mode, norm_pick, normalize_on,
//     pick_drag, preset, resolution, shown, sum_color, sum_color_dark, sum_high, sum_low,
//     sum_on_top, sum_pick}, g_ChartNormChannelEnd, g_ChartNormChannelLow, g_ChartSumChannelEnd,
//     g_ChartSumChannelLow.
//   The count-rate chart's samples: each file with samples writes every sample it has (the
//     opening starts the texts and positions again, ResetFileReadStores), and the chart reads no
//     sample past the file's count.
//     g_TimeSeries, g_TimeSeries.{CopyFirstSampleToZero, PutSampleMarks, SetSampleText, SetTime,
//     SetValue}.
//   A reader's or the loader's working state, written whole before it is read for one file or one
//     request (the rebinning stages, the XML window, the multi-record module's answer and open
//     slots, the neutron readers' file images, the QSR records, the list-mode dump, the whole-file
//     read counter).
//     g_FissionMeterFile.{channelCount, date, gateWidthUs, histogram, realTime, time},
//     g_LmxFile.{channelCount, date, description, gateTicks, gateTime, histograms, realTime,
//     tickNs, time}, g_ModuleResult.{calibForm, channels, coeffs, devicePath, fileKindText,
//     liveTime, neutronCounts, neutronTime, realTime, startDate, startTime}, g_ModuleSlots.{kind,
//     loaded, path}, g_MorvilUnpackResult, g_QeltFile.{channelCount, histograms, realTime},
//     g_QmtFile.{channelCount, histograms, realTime}, g_QsrFile, g_QsrRecord,
//     g_RebinStage.{source_channels, source_coeffs, source_counts, source_deviation_count,
//     source_deviation_energies, source_deviations, source_deviations_on, source_form,
//     sum_channels, sum_coeffs, sum_counts, sum_deviation_count, sum_deviation_energies,
//     sum_deviations, sum_deviations_on, sum_form}, g_RpmRunTable.{length, path}, g_SecondQsrFile,
//     g_SecondQsrFile.{dialog_centre_x, dialog_centre_y}, g_SecondQsrRecord,
//     g_SpectrumReader.{AddRebinnedSpectrum, DetectDetectiveBinary, DetectXmlDeclaration,
//     DumpListModeEvent, ReadXmlTag, ReadXmlText}, g_TwoALogFile.{channelCount, date, runTime,
//     time, totalCount}, g_WholeFileReads.reads, g_XmlWindow.{bytes, count, index, start}.
//   The portal occupancy intervals, started again at each opening by ClearOccupancyIntervals
//     before a reader adds the file's own.
//     g_OccupancyEnd, g_OccupancyStart, g_OccupancyState.
//   The peak labels of the spectra: the opening empties the primary's
//     (ResetPlotAndIdentification, unless ROIs keep them by the user's choice) and a reader adds
//     its file's; the second spectrum's go with it.
//     g_PeakLabels.{layout, peakChannel, position, text}, g_SecondPeakLabels.{position, text}.
//   The program's run and the command in hand (the progress window, the loading text, the batch's
//     and the recent list's flags, the fits' workspace, the second spectrum's record positions and
//     refusal stamp, written with it), not a file's.
//     g_BatchSelectMode, g_FitWorkspace, g_FromRecentList, g_KeepRoisOnLoad, g_LastUnreadableStamp,
//     g_ProgressDialog.{Finish, Raise, SetCaption, SetProgress}, g_SecondRecordPositions.Set,
//     g_ShowLoadingText.
//   The program's settings, preferences, colours and folders, the main window's geometry, tabs
//     and controls, the undo history and the program's start-up and run state: the user's and the
//     program's, not a file's; the opening shows the new file in its own steps.
//     g_ActiveMainTab, g_AddConfirmed, g_AddFactor, g_AddSpectraAnchors, g_AddTimesOnAdd,
//     g_AllowEdgeDrag, g_AllowMultipleNuclides, g_AlwaysAllowMultNuclides, g_AnimationOn,
//     g_AnotherCopyRunning, g_AutoColors, g_AutoDisplayFileInfo, g_AutoFit, g_AutoNormalizeSecond,
//     g_AutoscaleAfterDrag, g_AutoscalePending, g_BackgroundSubtractionFile,
//     g_CalibrationSourceLines.{count, lines}, g_CalibrationSources.{count, names, selected},
//     g_ChartDrawingState, g_ChartFilePath, g_ChartMinimised, g_ChartSavedSelection,
//     g_ChartSpaceHeight, g_ChartSpaceWidth, g_ChartWindowPos, g_ChartWindowPos.{x, y},
//     g_ClearSecondAfterAdd, g_ClearSecondOnLoad, g_ClosingDown, g_ColorPrefs,
//     g_ColorSchemeInEffect, g_ColourWindowOpen, g_DarkBackground, g_DataFolder,
//     g_DataSetChoiceMemory, g_DefaultLibraryFolder, g_DetCalibCaptionCount, g_DetCalibCaptions,
//     g_DetectorLayoutMinimized, g_DetectorLayoutOpen, g_DialogCentreX, g_DialogCentreY,
//     g_DisplayResiduals, g_EnergySearch, g_EnergySearch.{energy, energyText, tolerance,
//     toleranceText}, g_FilePaths.{calibrationListAdd, calibrationListSub, pictureFilePath,
//     pictureFolder, positions, settings, storedCalibrations, storedCalibrationsV2},
//     g_FirstRunOfVersion, g_FirstTickDone, g_HotKeysRegistered, g_Icd1PortalDetectorTable,
//     g_IdLineBrushes, g_IdLinePens, g_IdLineTextColors, g_IdentLineFactors, g_IdentPanelColour,
//     g_IdentPanelState, g_InstanceNumber, g_KeepCalibrationAnswer, g_KeyEditControlHeld,
//     g_KeyEditErasing, g_KeyEditPending, g_KeyEditShiftHeld, g_LastDataSetDialogMode,
//     g_LastLineStart, g_LastWindowLeft, g_LastWindowTop, g_LatestVersionRun, g_LayoutScaleX,
//     g_LayoutScaleY, g_LayoutSelectionSaved, g_LibraryVersion, g_Log10Table, g_MainWindowGeometry,
//     g_MainWindowGeometry.{anchors, current, dx, dy, measured, scales, setup}, g_MainWindowReady,
//     g_MarkerChannel, g_MarkerPixel, g_MarkerWindowOpen, g_MaxLastFiles, g_NewerVersionSeen,
//     g_NoAutoZoomOut, g_NoCalibChangeQuestion, g_NoCalibrationWarning, g_NuclideNameTyping,
//     g_PendingLabelValue, g_PlotBoxBottom, g_PlotBoxLeft, g_PlotBoxRight, g_PlotBoxTop,
//     g_PositionSavePending, g_PresentationMode, g_PrimaryLabelsShown, g_PrintBorder,
//     g_ProgramFolder, g_ProgressPos, g_ReachbackBackup, g_ReachbackSettings,
//     g_ReachbackSettings.{contactLine, webAddress, webLabel}, g_RedoInProgress, g_ResultLabelMode,
//     g_ResultLabelsShown, g_RoiResultsOpen, g_RoiResultsUpdateEnabled, g_SchemeBuilt,
//     g_SchemeEntryCount, g_SchemeExtraColour, g_SchemeRowBackColors, g_SchemeRowTextColors,
//     g_SearchEnergyToggle, g_SearchWidthHpge, g_SearchWidthNai, g_SelectedResultCount,
//     g_SettingsKeptCount, g_SettingsKeptLines, g_ShadedBorder, g_ShellDocumentOpen, g_ShowLegend,
//     g_ShowPeakFit, g_SigmaStripBottom, g_SigmaStripShown, g_SigmaStripTop, g_StartupFinished,
//     g_StickyStatusHint, g_StickyStatusHintShown, g_SumPeakLineColor, g_SumPeakLinePen,
//     g_TempPath, g_ThickerLines, g_TimeIntervalDisplay, g_TruncateChannelCount, g_UndoCurrentKind,
//     g_UndoDepth, g_UndoEditedPeak, g_UndoGestureFlags, g_UndoInProgress, g_UndoKinds,
//     g_UndoLastMarkerSlot, g_UndoPairBack, g_UndoPairForward, g_UndoReloading, g_UndoReplaying,
//     g_UndoSlots.pairFlag, g_UndoTop, g_UseDefaultDisplaySettings, g_UserLinePending,
//     g_VersionText, g_WaterfallEnergyOn, g_WindowLayout.{clientWidth, leftColumnRight,
//     xScrollBarTop}, g_ZipCopyFolder.
//   The calibration page's controls and its own state, the calibration target, the marked points,
//     the line picker, the sliders and the axis toggle: the page's, which the opening refreshes for
//     the new file (CalibrationPageWork: the point table cleared, the read-outs and check shown
//     afresh).
//     g_AxisToggleSaved, g_AxisToggleSaved.{comboItem, comboText, keepCalibration, saved, second,
//     secondGivenIdentity, target}, g_CalibPageLeftInChannels, g_CalibrationPage,
//     g_CalibrationPage.{captionMode, columnsSet, fitFlags, rowClickRunning, secondTableAside,
//     shown, sliderDragChanged, sliderLast, specialCheck, specialShown, threshold, thresholdText,
//     updatingGuard}, g_CalibrationPoints, g_CalibrationPoints.{channels, count, energies, names},
//     g_CalibrationSourceSummary, g_CalibrationTarget, g_DeleteUserCalibLines, g_FitApplied,
//     g_FitRunning, g_GainSliderDragging, g_GainSliderMode, g_LinePickerAction,
//     g_LinePickerChosenEnergy, g_LinePickerChosenName, g_LinePickerEnergy, g_LinePickerMode,
//     g_LinesFromSourceCombo, g_NewCalibrationLine.{energy, name, note, yield},
//     g_OffsetSliderDragging, g_PickerFilterKey, g_PickerFilterOn, g_PopupAnchorSide,
//     g_PopupAnchorX, g_PreciseInverseLines, g_PreciseInverseRois, g_PreviousCalibration.{primary,
//     second}, g_PreviousRoiBounds.{lower, upper}, g_RestoreDeletedCalibLines,
//     g_ShownCalibLines.{count, lines}, g_SliderDrag.{anchorChannel, anchorEnergy, gainAtStart,
//     offsetAtStart, quadraticAtStart}, g_StoreDescription, g_StoreDialogComboEmptyItem,
//     g_StoreDialogComboItem, g_StoreDialogOutcome, g_StoreDialogPreselect, g_StoredCalibrations,
//     g_StoredCalibrations.{boundary, coefficients, deviationCount, deviationEnergies, deviations,
//     empty, name, table, tableLength}, g_StoredComboText, g_StoredSlotJustStored,
//     g_TargetSwitchInProgress.
//   The count-rate chart window's view, marker, notices, scales and drag state and its background
//     choice: the window's own, which the opening closes, rebuilds or opens for the new file.
//     g_BackgroundFirstSample, g_BackgroundFromFile, g_BackgroundLastSample,
//     g_BackgroundSourceSample, g_BatchDialogActive, g_ChartAlarmNoticeCount, g_ChartFirstShown,
//     g_ChartGammaTotal, g_ChartGammaTotal.Set, g_ChartHotKeysRegistered, g_ChartLastShown,
//     g_ChartMarkerOn, g_ChartMarkerPixel, g_ChartMarkerX, g_ChartNeutronAxisOn,
//     g_ChartNeutronScale, g_ChartNeutronTotal, g_ChartNeutronTotal.Set, g_ChartNoticeOn,
//     g_ChartNoticeText, g_ChartOpen, g_ChartPanning, g_ChartReloading, g_ChartSampleCount,
//     g_ChartSampleOffsets.Set, g_ChartSampleTimes.Set, g_ChartSampleX, g_ChartSampleX.Set,
//     g_ChartScaleX, g_ChartScaleY, g_ChartShowAlarms, g_ChartSumRunning, g_ChartUpdateRequired,
//     g_ChartXMax, g_ChartXMin, g_ChartYDrag, g_ChartYDrag.{active, floor, lastMiddleMs, maxShown,
//     minShown, savedScale}, g_ChartYMax, g_ChartYMin, g_ColorRangeLastPos, g_CursorLabelX,
//     g_CursorLabelY, g_GammaChartLabels, g_GammaSigmaActive, g_KeepBackgroundSourceSample,
//     g_LayoutTabIndex, g_ListModeExportMode, g_NeutronChartLabels, g_NeutronReanalysis,
//     g_NeutronSigmaActive, g_SigmaBothKinds, g_TotalsOnly, g_WaterfallBuilt,
//     g_WaterfallChannelsPerColumn, g_WaterfallEnergyAxis, g_WaterfallEnergyMax,
//     g_WaterfallEnergyMin, g_WaterfallGammaSelection, g_WaterfallRecolorPending,
//     g_WaterfallRecombining, g_WaterfallRowsCombined, g_WaterfallSavedView, g_WaterfallShown,
//     g_WaterfallToggleRequest, g_WaterfallUpdating, g_WaterfallView.
//   The detector layout window's geometry, hits and selection: the window's own, laid out afresh
//     for each file.
//     g_LayoutArea, g_LayoutArea.{bottom, frameBottom, height, left, right, top, upperBottom,
//     upperTop, width}, g_LayoutClientHeight, g_LayoutClientWidth, g_LayoutGammaSlots,
//     g_LayoutHitCount, g_LayoutHits, g_LayoutLargeFlag, g_LayoutMediumFlag, g_LayoutNeutronSlots,
//     g_LayoutSelectionBackupGamma, g_LayoutSelectionBackupNeutron, g_LayoutSizeFactorX,
//     g_LayoutSizeFactorY.
//   The nuclide libraries, the identification settings and pages, and the identification
//     analyses' working tables and result list: the libraries and settings are the program's; the
//     opening empties the result list (ResetPlotAndIdentification) and each analysis writes its
//     tables whole.
//     g_AbsorberMaterialCount, g_AddNuclideCount, g_AddNuclideEntries, g_AddNuclideListType,
//     g_AddNuclideNames, g_ClassFwhmCoeffs, g_DetectorTypeNames, g_EfficiencyCoeffs,
//     g_EfficiencyDivisor, g_EscapeRatioDouble, g_EscapeRatioSingle, g_HeightSliderDragging,
//     g_HeightSliderReleaseMs, g_IdAnalysisDone, g_IdDiagPeaksShown, g_IdOverlayOn,
//     g_IdentBlinkState, g_IdentContinuum, g_IdentContinuum.{channelFlags, knotCount, knots,
//     shown, valid, values}, g_IdentFwhmCoeffs, g_IdentLines.{count, lines}, g_IdentPeaks,
//     g_IdentPeaks.{amplitude, area, centroid, count, energy, fwhm, region, regionCount, regions},
//     g_IdentResults, g_IdentResults.{count, rows}, g_IdentResultsTopRow, g_LastAngleSpinMs,
//     g_Lib1AllNuclides, g_Lib1CalibLines, g_Lib1CalibLines.{count, libraryCount, libraryKinds,
//     lines}, g_Lib1Categories, g_Lib1MetastableNames, g_Lib2Lines, g_Lib2Nuclides,
//     g_Lib3KeyLineFlags, g_Lib3Lines, g_Lib3NoIntensityFlags, g_Lib3Nuclides, g_LineCategory,
//     g_LineListDecayModes, g_LineListNuclides, g_LineListUpdating, g_LineOverlay,
//     g_LineOverlay.{appendNext, capacity, count, lastFromSearch, refreshOnly, skipDataPageSync,
//     slot, typingGuard}, g_MarkerUndoWindowOpen, g_NuclideComboFocused, g_NuclideDataComboItems,
//     g_NuclideDataState, g_NuclideDataState.{age, columns, comboIndex, curiesPerGram, density,
//     doseRate, excludeDaughters, excludeXrays, halfLife, items, listMode, markerButtonsShown,
//     parents, previousComboIndex, saveShown, selected, sortColumn, sortDirection},
//     g_NuclideLineMarkers, g_NuclideLineMarkers.{count, markers}, g_NuclideLineRows,
//     g_NuclideMarkerPlotList, g_NuclideMarkerPlotList.{count, markers}, g_NuclidePickerChoice,
//     g_NuclideScore, g_NuclideScore.{accepted, activity, heightSum, lineScore, peakEnergy,
//     peakIndex, scale, total}, g_NuclideTyping, g_NuclideTyping.{lastBackgroundMs, lastLookupMs,
//     previousName, previousText}, g_OverlayComboIndex, g_OverlayComboItems, g_OverlayComboText,
//     g_OverlayLines, g_OverlayLines.{count, lines}, g_OverlayNuclidesText, g_PanelCaption,
//     g_QuietNuclideSelect, g_ResultsPanelDC, g_ScatterAngle, g_ScoreThreshold, g_SearchPage,
//     g_SearchPage.{alwaysShowLine, columnClick, currentItem, energies, highlighted, lastSearch,
//     listUpdating, listed, noMatches, reShow, rows, sortColumn, sortDirection, stepping},
//     g_SearchPickLines.{energy, show, source}, g_ShieldMaterialIndex, g_ShieldMaterialNames,
//     g_ShieldMaxThickness, g_ShieldQuestionOff, g_ShieldThickness, g_ShowComptonEdgeLine,
//     g_ShowDoubleEscapeLine, g_ShowDoubleEscapeSourceLine, g_ShowScatterLine,
//     g_ShowSingleEscapeLine, g_ShowSingleEscapeSourceLine, g_ShowSumPeakLine,
//     g_ShownResultsAnalysis, g_ThicknessSliderDragging, g_ThicknessSliderReleaseMs.
//   The loader's windows and edit boxes (the data window's place, the offset and gain boxes'
//     focus texts, the bar display): the main window's, not a file's.
//     g_DataWindowAnchor.{right, top}, g_GainFocusText, g_GainFocusTextSaved,
//     g_KeepPopupOnRecordStep, g_LoadRequestPath.find_first_of, g_OffsetFocusText,
//     g_OffsetFocusTextSaved, g_PrimaryBarDisplay.
//   The conversion library's own stores (src/morvil), in the library's image: the program reaches
//     them only through the library's output files.
//     g_AboutShownThisLoad, g_ConversionSpectrum, g_DispatchTables, g_HuffmanBitBuffer,
//     g_HuffmanBitIndex, g_Limits, g_Limits.{DateMax, DateMin}, g_SaveAsFileType, g_SpecialPath,
//     g_SpecialPathSet, g_SplineChannels, g_SplineEnergies, g_SplineSecondDerivatives,
//     g_TableMaxEnergy, g_WorkFolder.
//   The peak finder's, the fits' and the ROI tools' settings and working tables, and the found
//     peaks: the opening clears the found peaks and asks a new search (ResetFileState,
//     FinishReset), each search or fit writes its tables whole, and ROIs and the user's labels stay
//     by the analyst's choice.
//     g_ContinuumStartChannel, g_ExpectedLines, g_FinderCalledByIdentification,
//     g_FinderCalledBySumTool, g_FinderCztMode, g_FinderDetectorClass, g_FinderDetectorType,
//     g_FinderForAnalysis, g_FinderHeldTerms, g_FinderLowEnergyTailing, g_FinderPageFwhm,
//     g_FinderPagePeakRegion, g_FinderPageResultShown, g_FinderPageSummary, g_FinderShowFwhmGraph,
//     g_FinderTermEnabled, g_FirstPassPeaks, g_FirstPassRegions, g_FirstPassSummary,
//     g_FitPeakTable, g_FitPeakTable.{area, centroid, fwhm, height, startCentroid, startFwhm, tail,
//     widthRatio}, g_FitRegionTable, g_FitRegionTable.{c0, c1, c2, c3}, g_FittingAllRois,
//     g_FoundPeaks, g_FoundPeaks.{kind, position, source, strength}, g_FwhmCurve, g_FwhmCurve.{C0,
//     C1, C2}, g_FwhmGuessPercent, g_FwhmPlotData, g_FwhmPlotData.{C0, C1, C2, channel, count,
//     curveFlag, error, fwhm, keptYMax, title, xMax, xMin, yMax, yMin}, g_GammaLineView,
//     g_HighlightedRoi, g_KeepPageThreshold, g_LabelDialogOpen, g_LabelDialogText, g_LabelDialogY,
//     g_LabelEditIndex, g_LabelFitControlsLocked, g_LastLabelText, g_LinkedLabel,
//     g_MultipletEdgeMemo, g_PickedCentroid, g_PickedPeakIndex, g_RedrawFromLabelDialog,
//     g_RoiDriverRecords, g_RoiDriverRecords.{peaks, regions, summary}, g_RoiEnergiesFixed,
//     g_RoiFileLoadStatus, g_RoiFitCache, g_RoiFitCache.{key, status, tailsDropped},
//     g_RoiFitForHover, g_RoiFitPeakCount, g_RoiFitPeakList, g_RoiFitResult,
//     g_RoiFitResult.{extraParameters, firstChannel, lastChannel, peakCount, peaks,
//     reducedChiSquare, regionCount, regions, selectedPeakEnergy, tailFlag}, g_RoiFitStale,
//     g_RoiResultRowCount, g_RoiResultStartRow, g_RoiResultTable, g_RoiResultTable.{background,
//     centroid, cps, fileName, fwhm, fwhmPercent, label, netArea, reducedChiSquare, roiNumber,
//     roiTotal, uncertainty}, g_RoiTable, g_RoiTable.{background, gaussians, iterations,
//     lowerChannel, lowerEnergy, lowerTail, upperChannel, upperEnergy, upperTail},
//     g_RoiTooManyPeaksShown, g_RoiTooWideShown, g_SearchParams, g_SearchPeakCount,
//     g_SearchPeakRegionIndex, g_SearchPeaks, g_SearchPeaks.{area, areaSigma, centroid, flag, fwhm,
//     height, region, shapeFactor, tail}, g_SearchRegionCount, g_SearchRegions,
//     g_SearchRegions.{c0, c1, c2, c3, high, index, low, reference}, g_SearchSignificance,
//     g_SearchSummary, g_ShowFwhmGuessPlots, g_ShowFwhmPlots, g_SignificanceSpectrum,
//     g_SumPeakMarkers, g_SumPeakMarkers.{e1, e2, shown}, g_SumToolCustomColors,
//     g_SumToolMaxEfficiency, g_SumToolMode, g_SumToolPeakCount, g_SumToolPeaks,
//     g_SumToolPeaks.{area, channel, energy, fwhm}, g_SumToolResultCount, g_SumToolResults,
//     g_SumToolSpecific, g_SumToolSpecific.{energy, mode}, g_SumToolTolerance,
//     g_SuppressMarkerUpdate.
//   The plot's view, pens, pictures, hover, drag and marker state and its drawn values: the
//     plot's own, drawn again from the displayed spectrum at each opening.
//     g_AplotState, g_AplotState.{logYScale, plotHeight, xScale, yScale}, g_AutoscaleChangedY,
//     g_ButtonFaceColor, g_ClickZoomMode, g_CommitFromPeakClick, g_CommitRemovesContained,
//     g_CommitWithTail, g_CursorLineDrawn, g_CursorLinePen, g_CursorLineRequested, g_DragRangeHigh,
//     g_DragRangeHighChannel, g_DragStartX, g_DragTrimmedRoi, g_EraseTargetRoi, g_ErasingRoi,
//     g_FitOverlayPoints, g_FitPeakHighlighted, g_HighlightedFitPeak, g_HighlightedMarker,
//     g_HighlightedMarkerDrawnAt, g_HoverFitDone, g_HoverFoundPeak, g_HoverSearchPeak,
//     g_HoveredFoundPeak, g_IdContinuumPoints, g_IdOverlayDrawnLate, g_IdOverlayLabelAttempts,
//     g_IdOverlayLabelShown, g_IdOverlayLineTops, g_IdOverlayLineTops.{channels, count, tops},
//     g_KeepMarkerHighlight, g_LastHighlightedRoiDrawn, g_LastMouseY, g_LastPictureFormat,
//     g_LineMarkerCount, g_LineMarkerImageX, g_LineMarkerKinds, g_LineMarkerPixels,
//     g_LineMarkerPositions, g_LineMarkerSearchPeaks, g_LineMarkerSources, g_LineMarkerTexts1,
//     g_LineMarkerTexts2, g_LineMarkerValues, g_LineMarkerXValues, g_LinePickerClosedTick,
//     g_MarkRoiRetry, g_MarkStartsNewRoi, g_MarkerHighlightShown, g_MarkerHighlightX,
//     g_MarkerLineDrag, g_MarkerMoveTick, g_MarkerMoveUndoRecorded, g_MarkingRoi,
//     g_MouseMoveRedraw, g_NormWindowShadeUsed, g_PanMoveUndoTaken, g_PanStartX, g_PanViewXMax,
//     g_PeakLabelBoxes, g_PeakLabelLayout, g_PeakLabelLayout.xValue, g_PeakLabelTextHeight,
//     g_PendingUserLineChannel, g_PensBuiltPresentation, g_PensBuiltWide, g_PictureCanvas,
//     g_PictureCopyActive, g_PictureFileFormat, g_PictureFilePath, g_PictureForOutput,
//     g_PictureHeight, g_PictureWidth, g_PlotChannelWidth, g_PlotCursor, g_PlotImageBottom,
//     g_PlotImageTop, g_PlotLogY, g_PlotLogYMax, g_PlotLogYMin, g_PlotMarkersStale,
//     g_PlotMouseCaptured, g_PlotPalette, g_PlotPrimaryCount, g_PlotPrimaryLoaded,
//     g_PlotPrimaryLog, g_PlotPrimaryPoints.x, g_PlotPrimaryValues, g_PlotScales.{log10YMax,
//     log10YMinFloored, logYScale, xScale, yScale}, g_PlotScreenPens, g_PlotSecondCount,
//     g_PlotSecondFirstIndex, g_PlotSecondLastIndex, g_PlotSecondLog, g_PlotSecondPoints.x,
//     g_PlotSecondValues, g_PlotShowSuppressed, g_PlotXFullMax, g_PlotXSpan, g_PressOutsideBox,
//     g_PressedPeakLine, g_PrevMarkerLine, g_PrintingPage, g_QuietPeakPick, g_QuietRoiInfo,
//     g_ReadoutIsNA, g_ReuseLabelLayout, g_RightClickChannel, g_RightClickLabel,
//     g_RightClickLabelInRoi, g_RightClickRoi, g_RoiEdgeDragUndoPending, g_RoiFitCurve,
//     g_RoiFitCurves, g_RoiFitCurves.{backgroundCount, backgroundFirst, backgroundPointCount,
//     backgroundPoints, leftBackground, leftCount, leftPeak, peakCount, peakFirst, peakPointCount,
//     peakPoints, rightBackground, rightCount, rightPeak, sumPointCount, sumPoints, sumValues},
//     g_RoiInfoBoxKind, g_RoiInfoBoxShown, g_RoiInfoChiSquared, g_RoiPolygons,
//     g_RoiPolygons.{firstPoints, highlightedPolygon, highlightedSecondPoint, pointCounts,
//     polygonCount, polygonCounts}, g_RoiResizing, g_RoiShadePointCount, g_ScrollAutoscaleTick,
//     g_SecondLabelLayout, g_SecondLogOffsetAtDragStart, g_SecondOffsetDragging,
//     g_SecondWrapChannel, g_SecondWrapEnergy, g_SecondWraps, g_SigmaStripHeight,
//     g_SigmaStripPointCount, g_SigmaStripPoints, g_StatusText, g_StatusTextShown,
//     g_SumToolEditFocus, g_SumWindowShadeUsed, g_ThumbCentreClickTick, g_UserLineClickTick,
//     g_UserLineDrag, g_UserLineDragArmed, g_UserLineEntryAdded, g_UserLineTimerPending,
//     g_UserLineUndoRecorded, g_UserLinesMoved, g_WideChannels, g_XAxisForcedChannels,
//     g_XAxisState, g_XAxisState.{bottom, drawn, erase, initialised, left, majorColumns,
//     majorCount, majorStep, minorColumns, minorCount, minorStep, numberColumns, numberTexts,
//     pixelsPerUnit, right, span, title, titleColumn, top, xMax, xMin}, g_XScrollPage,
//     g_YAxisState, g_YAxisState.{bottom, drawn, erase, fallbackCount, fallbackLabels,
//     fallbackTextAt, fallbackTexts, initialised, left, logY, majorCount, majorRows, majorTextAt,
//     majorTexts, minorCount, minorRows, right, titleRow, top, yMax, yMin}, g_YRangeMeasureMode,
//     g_YZoomPreviewMax, g_YZoomPreviewPending, g_ZoomDragMoved, g_ZoomOutAmount.
//   The second spectrum, the arithmetic with it and their dialogs: the second spectrum stays
//     while a file opens (or goes, by the user's setting) and each of its loads writes it whole.
//     g_FactoryBackgroundFlag, g_NormalizeDlgOpen, g_NormalizeEntry, g_NormalizeRatio, g_SampleSum,
//     g_SampleSumAccepted, g_SampleSumDone, g_SampleSumFirst, g_SampleSumLast, g_SampleSumLiveTime,
//     g_SampleSumNeutrons, g_SampleSumRealTime, g_SampleSumRecord, g_SampleSumTime,
//     g_SampleSumTimerOn, g_SampleSumTotal, g_SavedWorkingFolder, g_SecondFactor,
//     g_SecondLoadStatus, g_SecondReadPath, g_SecondReadPath.copy, g_SecondRecordFromEnter,
//     g_SecondStepping, g_SecondUsesPrimaryCalibration, g_SubtractClearsSecond, g_SubtractFactor,
//     g_SubtractMode, g_SubtractRatio.
//   The batch processor's and the writers' settings and running state: the user's choices, and a
//     run's own.
//     g_BatchAppendChoice, g_BatchAppendExpanded, g_BatchAppendExtension, g_BatchAppendLastName,
//     g_BatchAppendName, g_BatchAppendPath, g_BatchAppendType, g_BatchCancelled,
//     g_BatchConvertBaseName, g_BatchConvertExpanded, g_BatchConvertExtension, g_BatchConvertName,
//     g_BatchConvertPath, g_BatchConvertType, g_BatchDescription, g_BatchFirstCalibration,
//     g_BatchFirstPairs, g_BatchFolder, g_BatchHasRun, g_BatchIncrement, g_BatchInsertDescription,
//     g_BatchLastFolder, g_BatchOperation, g_BatchOutputInLoadFolder, g_BatchPage,
//     g_BatchProgressIndex, g_BatchRebin, g_BatchRecordStep, g_BatchReplaceDescription,
//     g_BatchRoiCount, g_BatchRoiFileCount, g_BatchRoiFromDisplay, g_BatchRoiMode,
//     g_BatchSkipDisplay, g_BatchSortByName, g_BatchSubtractBackground, g_BatchSumCalibration,
//     g_BatchSumChannels, g_BatchSumCounts, g_BatchSumDate, g_BatchSumDescription,
//     g_BatchSumLiveTime, g_BatchSumMode, g_BatchSumModeSetting, g_BatchSumNeutronCounts,
//     g_BatchSumNeutronTime, g_BatchSumRealTime, g_BatchSumTime, g_BatchTargetChannels,
//     g_BatchTruncate, g_BatchUseSameName, g_LastErrorText, g_N42AppendInPlace,
//     g_N42CalibrationRef, g_N42CloseTagPosition, g_N42FileCalibrationCount, g_N42FileCalibrations,
//     g_N42FileCalibrations.id, g_N42NewCalibrationId, g_PcfTitle, g_PopupCentreX, g_PopupCentreY,
//     g_WriteChannelAxis.
//   The multi-record module's answer and slots.
//     g_ModuleGammaRecordCounts.Set, g_ModuleGammaRecordTimes.Set.
