CREATE DEFINER=CURRENT_USER PROCEDURE `proc_DataAnalysis`(nAgentID int,nLogInID int,BeginTime datetime,EndTime datetime)
BEGIN
    DECLARE answer_ext int;
    DECLARE answer_trunk int;
    DECLARE call_in_ext int;
    DECLARE call_in_trunk int;
    DECLARE call_in_totalTime_ext int;
    DECLARE call_in_totalTime_trunk int;
    DECLARE call_out_ext int;
    DECLARE call_out_trunk int;
    DECLARE call_out_totalTime_ext int;
    DECLARE call_out_totalTime_trunk int;
    DECLARE call_out_success_ext int;
    DECLARE call_out_success_trunk int;
    DECLARE over_work_totalTime int;
    DECLARE alerting_totalTime int;
    DECLARE transfer_count int;
    DECLARE be_transfer_count int;
    DECLARE conference_count int;
    DECLARE be_conference_count int;
    DECLARE over_alerting_count int;
    DECLARE TalkTimesCount int;

    SELECT COUNT(1), IFNULL(SUM(PeriodTalking), 0) INTO answer_ext, call_in_totalTime_ext
        FROM rep_ext_call_in
        WHERE CallType <> 1 AND IsAnswer = 1 AND CalleeAgentID = nAgentID
            AND TimeHangUp BETWEEN BeginTime AND EndTime;

    SELECT COUNT(1), IFNULL(SUM(PeriodTalking), 0) INTO answer_trunk, call_in_totalTime_trunk
        FROM rep_ext_call_in
        WHERE CallType = 1 AND IsAnswer = 1 AND CalleeAgentID = nAgentID
            AND TimeHangUp BETWEEN BeginTime AND EndTime;

    SELECT COUNT(1) INTO call_in_ext
        FROM rep_ext_call_in
        WHERE CallType <> 1 AND CalleeAgentID = nAgentID
            AND TimeHangUp BETWEEN BeginTime AND EndTime;

    SELECT COUNT(1) INTO call_in_trunk
        FROM rep_ext_call_in
        WHERE CallType = 1 AND CalleeAgentID = nAgentID
            AND TimeHangUp BETWEEN BeginTime AND EndTime;

    SELECT COUNT(1) INTO call_out_ext
        FROM rep_ext_call_out
        WHERE PeerLineType = 0 AND CallerAgentID = nAgentID
            AND TimeHangUp BETWEEN BeginTime AND EndTime;

    SELECT COUNT(1) INTO call_out_trunk
        FROM rep_ext_call_out
        WHERE PeerLineType = 1 AND CallerAgentID = nAgentID
            AND TimeHangUp BETWEEN BeginTime AND EndTime;

    SELECT IFNULL(SUM(PeriodTalking), 0) INTO call_out_totalTime_ext
        FROM rep_ext_call_out
        WHERE PeerLineType = 0 AND CallerAgentID = nAgentID
            AND TimeHangUp BETWEEN BeginTime AND EndTime;

    SELECT IFNULL(SUM(PeriodTalking), 0) INTO call_out_totalTime_trunk
        FROM rep_ext_call_out
        WHERE PeerLineType = 1 AND CallerAgentID = nAgentID
            AND TimeHangUp BETWEEN BeginTime AND EndTime;

    SELECT COUNT(1) INTO call_out_success_ext
        FROM rep_ext_call_out
        WHERE PeerLineType = 0 AND IsCallOutSucceed = 1 AND CallerAgentID = nAgentID
            AND TimeHangUp BETWEEN BeginTime AND EndTime;

    SELECT COUNT(1) INTO call_out_success_trunk
        FROM rep_ext_call_out
        WHERE PeerLineType = 1 AND IsCallOutSucceed = 1 AND CallerAgentID = nAgentID
            AND TimeHangUp BETWEEN BeginTime AND EndTime;

    SELECT IFNULL(SUM(Duration), 0) INTO over_work_totalTime
        FROM rep_agent_state
        WHERE State = 4 AND AgentId = nAgentID AND LoginId = nLogInID;

    SELECT IFNULL(SUM(PeriodAlerting), 0) INTO alerting_totalTime
        FROM rep_ext_call_in
        WHERE CalleeAgentID = nAgentID
            AND TimeHangUp BETWEEN BeginTime AND EndTime;

    SELECT Count(1) INTO transfer_count
        FROM rep_transfer
        WHERE CallerAgentID = nAgentID
            AND TimeBeginTransfer BETWEEN BeginTime AND EndTime;

    SELECT Count(1) INTO be_transfer_count
        FROM rep_transfer
        WHERE CalleeAgentID = nAgentID
            AND TimeBeginTransfer BETWEEN BeginTime AND EndTime;

    SELECT Count(1) INTO conference_count
        FROM rep_conference
        WHERE CallerAgentID = nAgentID
            AND TimeConference BETWEEN BeginTime AND EndTime;

    SELECT Count(1) INTO be_conference_count
        FROM rep_conference
        WHERE CalleeAgentID = nAgentID
            AND TimeConference BETWEEN BeginTime AND EndTime;

    SELECT Count(1) INTO over_alerting_count
        FROM rep_ext_call_in
        WHERE PeriodAlerting > 10 AND CalleeAgentID = nAgentID
            AND TimeHangUp BETWEEN BeginTime AND EndTime;

    SET TalkTimesCount = call_in_totalTime_ext + call_in_totalTime_trunk
        + call_out_totalTime_ext + call_out_totalTime_trunk;

    UPDATE rep_agent_detail SET
        FreeTimes = LoginTimes - TalkTimesCount - ReposeTimes - over_work_totalTime,
        TalkTimes = TalkTimesCount,
        AnswerNumExt = answer_ext,
        AnswerNumTrunk = answer_trunk,
        CallInNumExt = call_in_ext,
        CallInNumTrunk = call_in_trunk,
        CallInTimesTotalExt = call_in_totalTime_ext,
        CallInTimesTotalTrunk = call_in_totalTime_trunk,
        CallOutNumExt = call_out_ext,
        CallOutNumTrunk = call_out_trunk,
        CallOutTimesTotalExt = call_out_totalTime_ext,
        CallOutTimesTotalTrunk = call_out_totalTime_trunk,
        CallOutOkNumExt = call_out_success_ext,
        CallOutOkNumTrunk = call_out_success_trunk,
        OverWorkTimesTotal = over_work_totalTime,
        TimeAlertingTotal = alerting_totalTime,
        TransferNum = transfer_count,
        BeTransferNum = be_transfer_count,
        ConferenceNum = conference_count,
        BeConferenceNum = be_conference_count,
        OverAlertingNum = over_alerting_count
        WHERE AgentId = nAgentID AND LoginId = nLogInID;

    UPDATE rep_agent_detail SET FreeTimes = 0
        WHERE AgentId = nAgentID AND LoginId = nLogInID AND FreeTimes < 0;
END
