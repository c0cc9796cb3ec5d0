// <cleaning-panel>: the screen-cleaning panel as a custom element.

/** A host parameter's value, as the panel reads it: a number (a Long where it is a whole 32-bit number), a text, a truth value or null. */
export type ParameterValue = number | string | boolean | null;

/** A file of the host's tree given by the page: its bytes, or its text (written as UTF-8). */
export type TreeFile = string | ArrayBuffer | ArrayBufferView | Blob;

/** `detail` of `execute-function`: the host function the panel asks the host to execute (machine × 100 + 1011 for the exit key). */
export interface ExecuteFunctionDetail {
  number: number;
}

/** `detail` of `error-reported`: one report of the panel to the host's error messenger. */
export interface ErrorReportedDetail {
  number: number;
  description: string;
  source: string;
  procedure: string;
  /** Whether it is the first report of this failure. */
  first: boolean;
}

/** `detail` of `message-box`: the text of a message box. */
export interface MessageBoxDetail {
  text: string;
}

export interface CleaningPanelEventMap extends HTMLElementEventMap {
  'execute-function': CustomEvent<ExecuteFunctionDetail>;
  /** Cancelable: without preventDefault() the report's line goes to the console. */
  'error-reported': CustomEvent<ErrorReportedDetail>;
  /** Cancelable: without preventDefault() the panel shows the box itself, with an OK button. */
  'message-box': CustomEvent<MessageBoxDetail>;
}

/** What the page may supply as the host's tree, at most. */
export declare const TreeLimits: Readonly<{ files: number; fileBytes: number; totalBytes: number; nameLength: number }>;
/** The pixels a panel's decoded pictures hold at most. */
export declare const PicturePixels: number;

/**
 * The screen-cleaning panel. Its settings are read once, when it is first connected to a
 * document; a setting changed later changes nothing and is said once on the console.
 */
export declare class CleaningPanel extends HTMLElement {
  /** Attribute `machine`: the host's current machine (default 3). */
  machine: number | null;
  /** Attribute `resolution`: 800, 1024 or 1280 (none: the largest panel the window holds). */
  resolution: number | null;
  /** Attribute `arabic`: the host runs in Arabic. */
  arabic: boolean;
  /** Attribute `background-picture`: the host's background picture instead of the bevel frame. */
  backgroundPicture: boolean;
  /** Attribute `language`: the host's language in the language table (default en, or ar with arabic). */
  language: string;
  /** Attribute `seed`: the start of the panel's random source. */
  seed: number | null;
  /**
   * The host's tree: the URL of a JSON array of its files' names (attribute `tree`, each name
   * relative to the list), or an object of names and contents. Default: the package's sample tree.
   */
  tree: string | Record<string, TreeFile> | null;
  /** Further host parameters by their names; the attributes win over them. */
  parameters: Record<string, ParameterValue>;
  /** The host's own parameters, asked first; undefined leaves a name to `parameters`, a throw is the host's failure. */
  getParameter: ((name: string) => ParameterValue | undefined) | null;
  /** Settles when the panel has drawn its first frame. */
  readonly ready: Promise<void>;

  addEventListener<K extends keyof CleaningPanelEventMap>(
    type: K, listener: (this: CleaningPanel, event: CleaningPanelEventMap[K]) => unknown,
    options?: boolean | AddEventListenerOptions): void;
  addEventListener(type: string, listener: EventListenerOrEventListenerObject, options?: boolean | AddEventListenerOptions): void;
  removeEventListener<K extends keyof CleaningPanelEventMap>(
    type: K, listener: (this: CleaningPanel, event: CleaningPanelEventMap[K]) => unknown,
    options?: boolean | EventListenerOptions): void;
  removeEventListener(type: string, listener: EventListenerOrEventListenerObject, options?: boolean | EventListenerOptions): void;
}

declare global {
  interface HTMLElementTagNameMap {
    'cleaning-panel': CleaningPanel;
  }
  interface HTMLElementEventMap {
    'execute-function': CustomEvent<ExecuteFunctionDetail>;
    'error-reported': CustomEvent<ErrorReportedDetail>;
    'message-box': CustomEvent<MessageBoxDetail>;
  }
}
